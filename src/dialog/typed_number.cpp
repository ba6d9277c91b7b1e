/*
 * Gives the id typed in a setting box as the lookups' 32-bit integer.
 */
#include "typed_number.h"

#include "sub_mini.h"

#include <stdexcept>

qint32 TypedNumber(const QString &text)
{
    try {
        // Only overflow_error is caught; any other exception from the conversion reaches the
        // caller.
        return Sub_mini::ToNumber(Sub_mini::AnyValue(text)).toInt32();
    } catch (const std::overflow_error &) {
        return 0;
    }
}
