#include "sub_mini_core.h"

#include <stdexcept>

namespace Sub_mini {

namespace {

using Kind = AnyValue::Kind;

bool isText(const AnyValue &value)
{
    return value.kind() == Kind::Text;
}

void requireOrdered(const AnyValue &value)
{
    switch (value.kind()) {
    case Kind::Null:
        throw std::invalid_argument("Invalid use of Null");
    case Kind::Error:
    case Kind::Object:
        throw std::invalid_argument("Type mismatch: the value has no order");
    default:
        break;
    }
}

// Dates count by their serial, truth values as -1 and 0, empty as 0.
double numericValue(const AnyValue &value)
{
    switch (value.kind()) {
    case Kind::Date:
        return value.date().serial();
    case Kind::Boolean:
        return value.truth() ? -1.0 : 0.0;
    case Kind::Number:
        return value.numberAsDouble();
    default:
        return 0.0;
    }
}

std::partial_ordering compareNumbers(const AnyValue &first, const AnyValue &second)
{
    const std::partial_ordering order = numericValue(first) <=> numericValue(second);
    // Large fixed-point numbers can differ where their doubles coincide.
    if (order == 0 && first.kind() == Kind::Number && second.kind() == Kind::Number) {
        try {
            return first.numberAsFixed() <=> second.numberAsFixed();
        } catch (const std::overflow_error &) {
        }
    }
    return order;
}

std::partial_ordering compareValues(const AnyValue &first, const AnyValue &second)
{
    if (isText(first) && isText(second))
        return first.text().compare(second.text()) <=> 0;
    // Empty reads as the empty text beside a text; a number, date or truth value sorts before
    // every text.
    if (isText(first) || isText(second)) {
        if (first.isEmpty() || second.isEmpty())
            return first.toText().compare(second.toText()) <=> 0;
        return isText(first) ? std::partial_ordering::greater : std::partial_ordering::less;
    }
    return compareNumbers(first, second);
}

} // namespace

AnyValue MaxValue(const AnyValue &first, const AnyValue &second)
{
    requireOrdered(first);
    requireOrdered(second);
    return compareValues(first, second) >= 0 ? first : second;
}

} // namespace Sub_mini
