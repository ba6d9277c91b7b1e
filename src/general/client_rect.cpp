/*
 * Converts a client rectangle from pixels to twips edge by edge, then takes width and height from
 * the converted edges, so they always agree with them exactly.
 */
#include "client_rect.h"

namespace Sub_mini {

TwipsRect ClientRectFromPixels(const QRect &client, TwipsPerPixel factor)
{
    TwipsRect result;
    result.left = PixelsToTwips(client.left(), factor.x);
    result.top = PixelsToTwips(client.top(), factor.y);
    result.right = PixelsToTwips(client.left() + client.width(), factor.x);
    result.bottom = PixelsToTwips(client.top() + client.height(), factor.y);
    result.height = result.bottom - result.top;
    result.width = result.right - result.left;
    return result;
}

} // namespace Sub_mini
