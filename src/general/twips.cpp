/*
 * Converts between pixels and twips for a screen: TwipsPerPixelOf gives the ratio per axis, and
 * the conversions multiply or divide by it and round to 32 bits.
 */
#include "twips.h"

#include <QScreen>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace Sub_mini {

namespace {

// At 96 logical dots per inch, a pixel is 15 twips.
constexpr double TwipsPerInch = 1440.0;

// nearbyint rounds under the default rounding mode: to nearest, halves to even.
qint32 RoundToInt32(double value)
{
    const double rounded = std::nearbyint(value);
    // The negated test also rejects NaN, since its comparisons are false.
    if (!(rounded >= std::numeric_limits<qint32>::min() &&
          rounded <= std::numeric_limits<qint32>::max()))
        throw std::overflow_error("Overflow: a twips or pixel value outside the 32-bit range");
    return static_cast<qint32>(rounded);
}

} // namespace

TwipsPerPixel TwipsPerPixelOf(const QScreen &screen)
{
    return {TwipsPerInch / screen.logicalDotsPerInchX(),
            TwipsPerInch / screen.logicalDotsPerInchY()};
}

qint32 PixelsToTwips(double pixels, double twipsPerPixel)
{
    return RoundToInt32(pixels * twipsPerPixel);
}

qint32 TwipsToPixels(double twips, double twipsPerPixel)
{
    return RoundToInt32(twips / twipsPerPixel);
}

} // namespace Sub_mini
