/*
 * Keeps the module's two-digit-year window as one atomic start year, 1930 until set, and places
 * two-digit years in the hundred years that begin there; the setter refuses a start outside 100 to
 * 9900.
 */
#include "two_digit_year_window.h"

#include "sub_mini_core.h"

#include <atomic>
#include <stdexcept>

namespace Sub_mini {

namespace {

constexpr qint16 DefaultWindowStart = 1930;
// The window's hundred years must lie within 100 to 9999, the range of valid dates.
constexpr qint16 EarliestWindowStart = 100;
constexpr qint16 LatestWindowStart = 9900;

std::atomic<qint16> windowStart{DefaultWindowStart};

} // namespace

void SetTwoDigitYearWindow(qint16 firstYear)
{
    if (firstYear < EarliestWindowStart || firstYear > LatestWindowStart)
        throw std::out_of_range("The two-digit-year window must lie within 100 to 9999");
    windowStart = firstYear;
}

qint16 TwoDigitYearWindowStart()
{
    return windowStart;
}

qint32 PlaceTwoDigitYear(qint32 twoDigitYear)
{
    const qint32 start = windowStart;
    // Start 2050, year 49: 2000 + 49 = 2049 lies before the start, so the year is 2149.
    const qint32 sameCentury = start - start % 100 + twoDigitYear;
    return sameCentury < start ? sameCentury + 100 : sameCentury;
}

} // namespace Sub_mini
