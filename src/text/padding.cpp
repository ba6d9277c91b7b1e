/*
 * Fits a text to an exact length, either cutting it or filling it on one side with a single
 * repeated character.
 */
#include "text.h"

#include <stdexcept>

namespace Text {

namespace {

// Only this mode fills on the right, and every other value fills on the left.
constexpr qint16 FillOnTheRight = 2;

} // namespace

QString PadText(const QString &text, qint16 length, qint16 mode, const QString &fill)
{
    if (length < 0)
        throw std::invalid_argument("PadText: the length is negative");
    // A text that is too long is cut from the right, and this happens before the fill is checked,
    // so an empty fill is accepted when no padding is needed.
    if (text.size() >= length)
        return text.left(length);
    if (fill.isEmpty())
        throw std::invalid_argument("PadText: the fill text is empty");
    // Only the fill's first character is used, so PadText("7", 3, 1, "0x") gives "007".
    const QString filling(length - text.size(), fill.front());
    return mode == FillOnTheRight ? text + filling : filling + text;
}

} // namespace Text
