/*
 * Converts a twips box to pixels: left and width by the x scale, top and height by the y scale.
 */
#include "twips_geometry.h"

using Sub_mini::TwipsToPixels;

QRect PixelRect(const TwipsBox &box, const Sub_mini::TwipsPerPixel &perPixel)
{
    return QRect(TwipsToPixels(box.left, perPixel.x), TwipsToPixels(box.top, perPixel.y),
                 TwipsToPixels(box.width, perPixel.x), TwipsToPixels(box.height, perPixel.y));
}
