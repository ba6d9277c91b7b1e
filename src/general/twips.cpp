#include "twips.h"

#include <QScreen>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace Sub_mini {

namespace {

constexpr double TwipsPerInch = 1440.0;

} // namespace

TwipsPerPixel TwipsPerPixelOf(const QScreen &screen)
{
    return {TwipsPerInch / screen.logicalDotsPerInchX(),
            TwipsPerInch / screen.logicalDotsPerInchY()};
}

qint32 PixelsToTwips(double pixels, double twipsPerPixel)
{
    // nearbyint rounds under the default rounding mode: to nearest, halves to even.
    const double twips = std::nearbyint(pixels * twipsPerPixel);
    if (!(twips >= std::numeric_limits<qint32>::min() &&
          twips <= std::numeric_limits<qint32>::max()))
        throw std::overflow_error("Overflow: twips outside the 32-bit range");
    return static_cast<qint32>(twips);
}

} // namespace Sub_mini
