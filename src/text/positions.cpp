/*
 * Provides 1-based text search, in which 0 means not found, and range checking that turns
 * out-of-range 16-bit values into exceptions.
 */
#include "positions.h"

#include <limits>
#include <stdexcept>

namespace Text {

qint16 CheckedInt16(qint64 value)
{
    if (value < std::numeric_limits<qint16>::min() || value > std::numeric_limits<qint16>::max())
        throw std::overflow_error("Overflow: a position or count passed 32,767");
    return static_cast<qint16>(value);
}

qint64 FindFrom(const QString &text, const QString &find, qint64 start)
{
    // An empty text, or a start past its end, finds nothing, even when find is empty.
    if (text.isEmpty() || start > text.size())
        return 0;
    // The 1-based start becomes a 0-based index and the result is turned back, so finding "c" in
    // "abcabc" from 4 searches from index 3, finds index 5, and gives 6.
    const qsizetype index = text.indexOf(find, start - 1);
    return index < 0 ? 0 : index + 1;
}

qint16 FindPosition(const QString &text, const QString &find, qint64 start)
{
    return CheckedInt16(FindFrom(text, find, start));
}

} // namespace Text
