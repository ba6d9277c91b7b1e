#include "sub_mini_core.h"

#include <optional>

#include "date_conversion.h"
#include "date_text_reading.h"
#include "locale_formats.h"

namespace Sub_mini {

namespace {

// A default stands in for a date only when it is one or is a text that reads as one.
std::optional<DateValue> defaultAsDate(const AnyValue &defaultValue)
{
    try {
        if (defaultValue.kind() == AnyValue::Kind::Date)
            return defaultValue.date();
        if (defaultValue.kind() == AnyValue::Kind::Text)
            return ReadDateText(defaultValue.text());
    } catch (const std::exception &) {
        // A text that reads as no date stands in for nothing.
    }
    return std::nullopt;
}

// The day the date texts write: the value's date; the default's when the value fails to convert;
// none for a null value, whatever the default.
std::optional<QDate> dayToWrite(const AnyValue &value, const AnyValue &defaultValue)
{
    std::optional<DateValue> date;
    try {
        date = ConvertToDate(value);
    } catch (const std::exception &) {
        date = defaultAsDate(defaultValue);
    }
    if (!date || !date->isValid())
        return std::nullopt;
    return date->date();
}

} // namespace

AnyValue FormatDayMonthYear(const AnyValue &value, const AnyValue &defaultValue)
{
    const std::optional<QDate> day = dayToWrite(value, defaultValue);
    return day ? DatePatternText(*day, u"dd/mm/yyyy") : QString();
}

AnyValue SqlDateLiteral(const AnyValue &value, const AnyValue &defaultValue)
{
    return DelimitedDateLiteral(value, defaultValue, QStringLiteral("#"));
}

AnyValue DelimitedDateLiteral(const AnyValue &value, const AnyValue &defaultValue,
                              const QString &delimiter)
{
    const std::optional<QDate> day = dayToWrite(value, defaultValue);
    if (!day)
        return defaultValue;
    // A "." written by the locale's separator would not read as a date in SQL; "/" does.
    const QString monthDayYear =
        ReplaceAll(DatePatternText(*day, u"mm/dd/yyyy"), QStringLiteral("."), QStringLiteral("/"));
    return QString(delimiter + monthDayYear + delimiter);
}

} // namespace Sub_mini
