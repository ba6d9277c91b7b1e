#include "sub_mini_core.h"

namespace Sub_mini {

namespace {

// The parts of a text day.month.year, each narrowed to 16 bits (std::overflow_error beyond).
// The year is the first blank-separated part of the third field, so a time after it is dropped.
qint16 yearPart(const QString &text)
{
    const QString yearField = GetField(text, QStringLiteral("1900"), 3, QStringLiteral("."));
    return ToNumber(GetField(yearField, QStringLiteral("1900"), 1, QStringLiteral(" "))).toInt16();
}

qint16 monthPart(const QString &text)
{
    return ToNumber(GetField(text, QStringLiteral("1"), 2, QStringLiteral("."))).toInt16();
}

qint16 dayPart(const QString &text)
{
    return ToNumber(GetField(text, QStringLiteral("1"), 1, QStringLiteral("."))).toInt16();
}

} // namespace

DateValue ParseDateText(const QString &text)
{
    try {
        const qint16 year = yearPart(text);
        const qint16 month = monthPart(text);
        const qint16 day = dayPart(text);
        return MakeDate(year, month, day);
    } catch (const std::exception &) {
        return {};
    }
}

AnyValue SplitDateText(const QString &text, qint16 &year, qint16 &month, qint16 &day)
{
    try {
        if (!GetField(text, QString(), 3, QStringLiteral(".")).isEmpty()) {
            const QDate date = ParseDateText(text).date();
            year = qint16(date.year());
            month = qint16(date.month());
            day = qint16(date.day());
        } else {
            // Written one by one: a part that fails leaves it and the parts after it unchanged.
            year = yearPart(text);
            month = monthPart(text);
            day = dayPart(text);
        }
    } catch (const std::exception &) {
    }
    return {};
}

} // namespace Sub_mini
