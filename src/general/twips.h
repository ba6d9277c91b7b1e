// Pixels and twips (1/1440 inch) on a screen, as the window routines measure them.
#pragma once

#include <QtGlobal>

class QScreen;

namespace Sub_mini {

struct TwipsPerPixel
{
    double x = 0.0;
    double y = 0.0;
};

// 1440 divided by the screen's logical dots per inch, each direction on its own.
TwipsPerPixel TwipsPerPixelOf(const QScreen &screen);

// The product rounded to the nearest 32-bit integer, a half going to the even neighbour.
// Throws std::overflow_error outside the 32-bit range.
qint32 PixelsToTwips(double pixels, double twipsPerPixel);

} // namespace Sub_mini
