// Pixels and twips (1/1440 inch) on a screen. Every conversion between the two, in the dialog's
// layout, the window placement, the centring and the client rectangle, goes through these two
// functions and their one rounding rule: to the nearest integer, a half going to the even
// neighbour.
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

// pixels * twipsPerPixel, rounded. Throws std::overflow_error outside the 32-bit range.
qint32 PixelsToTwips(double pixels, double twipsPerPixel);
// twips / twipsPerPixel, rounded. Throws std::overflow_error outside the 32-bit range and for a
// result that is no number.
qint32 TwipsToPixels(double twips, double twipsPerPixel);

} // namespace Sub_mini
