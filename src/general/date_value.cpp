#include "sub_mini_core.h"

#include <cmath>
#include <stdexcept>

namespace Sub_mini {

namespace {

constexpr qint64 MillisecondsPerDay = 24 * 60 * 60 * 1000;

QDate zeroDate()
{
    return QDate(1899, 12, 30);
}

} // namespace

DateValue DateValue::fromDateTime(QDate date, QTime time)
{
    if (!date.isValid() || date < QDate(100, 1, 1) || date > QDate(9999, 12, 31))
        throw std::out_of_range("Invalid date");
    const qint64 days = zeroDate().daysTo(date);
    const double fraction =
        time.isValid() ? time.msecsSinceStartOfDay() / double(MillisecondsPerDay) : 0.0;
    // Before the zero date the fraction still adds time of day, so it carries the day's sign.
    return DateValue(days < 0 ? double(days) - fraction : double(days) + fraction);
}

bool DateValue::isValid() const
{
    // The integer part is the day on both sides of the zero date: -657434.5 is 1 January 100 at
    // 12:00. A NaN fails both comparisons.
    return std::trunc(m_serial) >= FirstValidSerial && m_serial < EndOfValidSerials;
}

QDate DateValue::date() const
{
    if (!isValid())
        return {};
    return zeroDate().addDays(static_cast<qint64>(std::trunc(m_serial)));
}

QTime DateValue::time() const
{
    if (!isValid())
        return {};
    const double fraction = std::fabs(m_serial - std::trunc(m_serial));
    const qint64 milliseconds = std::llround(fraction * MillisecondsPerDay);
    // A fraction a hair below a whole day rounds to the next midnight; keep it on this day.
    return QTime::fromMSecsSinceStartOfDay(int(std::min(milliseconds, MillisecondsPerDay - 1)));
}

} // namespace Sub_mini
