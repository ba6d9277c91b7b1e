#include "sub_mini_core.h"

#include <stdexcept>

#include "two_digit_year_window.h"

namespace Sub_mini {

namespace {

constexpr qint32 MonthsPerYear = 12;
// A 16-bit day moves a date by less than 90 years, so a first of the month outside these years
// cannot end within 100 to 9999. QDate, which has no year 0, is only asked within them.
constexpr qint32 EarliestReachableYear = 10;
constexpr qint32 LatestReachableYear = 10100;

qint32 floorDivide(qint32 dividend, qint32 divisor)
{
    const qint32 quotient = dividend / divisor;
    return dividend % divisor < 0 ? quotient - 1 : quotient;
}

[[noreturn]] void throwInvalidDate()
{
    throw std::out_of_range("Invalid date: outside 1 January 100 to 31 December 9999");
}

} // namespace

DateValue MakeDate(qint16 year, qint16 month, qint16 day)
{
    const qint32 fullYear = year >= 0 && year <= 99 ? PlaceTwoDigitYear(year) : year;
    const qint32 monthsFromYearZero = fullYear * MonthsPerYear + (month - 1);
    const qint32 carriedYear = floorDivide(monthsFromYearZero, MonthsPerYear);
    const qint32 carriedMonth = monthsFromYearZero - carriedYear * MonthsPerYear + 1;
    if (carriedYear < EarliestReachableYear || carriedYear > LatestReachableYear)
        throwInvalidDate();
    const QDate firstOfMonth(carriedYear, carriedMonth, 1);
    return DateValue::fromDateTime(firstOfMonth.addDays(qint64(day) - 1));
}

} // namespace Sub_mini
