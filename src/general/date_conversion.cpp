/*
 * Converts any value to a date, with two wrappers that turn every failure into a fallback. ToDate
 * falls back to the zero date; DateOrDefault falls back to its default, converted the same way. A
 * null value counts as a failure in both, because nonNullDate throws for it.
 */
#include "date_conversion.h"

#include <stdexcept>

#include "date_text_reading.h"

namespace Sub_mini {

namespace {

DateValue checkedDate(DateValue date)
{
    if (!date.isValid())
        throw std::out_of_range("Invalid date: outside 1 January 100 to 31 December 9999");
    return date;
}

DateValue nonNullDate(const std::optional<DateValue> &date)
{
    if (!date)
        throw std::invalid_argument("Invalid use of Null");
    return *date;
}

} // namespace

std::optional<DateValue> ConvertToDate(const AnyValue &value)
{
    switch (value.kind()) {
    case AnyValue::Kind::Empty:
        return DateValue();
    case AnyValue::Kind::Null:
        return std::nullopt;
    case AnyValue::Kind::Date:
        return checkedDate(value.date());
    case AnyValue::Kind::Number:
        // The number is a day count, and it is range-checked like a date: 10000-01-01 or later
        // throws std::out_of_range.
        return checkedDate(DateValue(value.numberAsDouble()));
    case AnyValue::Kind::Text:
        return ReadDateText(value.text());
    case AnyValue::Kind::Boolean:
    case AnyValue::Kind::Error:
    case AnyValue::Kind::Object:
        break;
    }
    throw std::invalid_argument("Type mismatch: the value is no date");
}

DateValue ToDate(const AnyValue &value)
{
    try {
        return nonNullDate(ConvertToDate(value));
    } catch (const std::exception &) {
        // Any exception lands here, the null case included, and gives the default-constructed
        // date.
        return {};
    }
}

DateValue DateOrDefault(const AnyValue &value, const AnyValue &defaultValue)
{
    try {
        return nonNullDate(ConvertToDate(value));
    } catch (const std::exception &) {
        // A default that fails as well ends at the zero date through ToDate.
        return ToDate(defaultValue);
    }
}

} // namespace Sub_mini
