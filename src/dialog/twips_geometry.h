#pragma once

#include "twips.h"

#include <QRect>

// Positions and sizes of the dialog's design, in twips (1/1440 inch), converted to pixels at the
// screen's logical resolution.
struct TwipsBox
{
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// The box in pixels, each edge converted on its own axis.
QRect PixelRect(const TwipsBox &box, const Sub_mini::TwipsPerPixel &perPixel);
