/*
 * Turns a box's text into a 32-bit integer through Sub_mini's number conversion.
 */
#include "number_rule.h"

#include "sub_mini.h"

#include <stdexcept>

qint32 BoxNumber(const QString &text)
{
    try {
        return Sub_mini::ToNumber(Sub_mini::AnyValue(text)).toInt32();
    } catch (const std::overflow_error &) {
        return 0;
    }
}
