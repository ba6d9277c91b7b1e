/*
 * Extracts 1-based pieces of text between markers, returning defaultText when the wanted
 * occurrence is not there.
 */
#include "text.h"

#include "positions.h"

#include <stdexcept>

namespace Text {

namespace {

// The position just after the n-th occurrence of first (occurrences do not overlap), or 0 when
// first occurs fewer than n times.
qint64 PositionAfterOccurrence(const QString &text, qint16 n, const QString &first)
{
    // For example, with text "a,b,c", n 2 and ",": the first comma is at 2, which sets searchFrom
    // to 3, and the second is at 4, which gives 5, the position of "c".
    qint64 searchFrom = 1;
    for (qint16 found = 0; found < n; ++found) {
        const qint16 position = FindPosition(text, first, searchFrom);
        if (position == 0)
            return 0;
        searchFrom = position + first.size();
    }
    return searchFrom;
}

} // namespace

QString GetBetween(const QString &text, const QString &defaultText, qint16 n, const QString &first,
                   const QString &second)
{
    if (first.isEmpty())
        throw std::invalid_argument("GetBetween: the first marker is empty");
    // An n of 0 or less takes the text from its first character.
    const qint64 start = n > 0 ? PositionAfterOccurrence(text, n, first) : 1;
    if (start == 0)
        return defaultText;
    // When second does not follow, the rest of the text is taken. For example, text "a,b,c" with n
    // 1 and "," on both sides gives start 3 and end 4, and so "b".
    const qint16 end = FindPosition(text, second, start);
    return end > 0 ? text.mid(start - 1, end - start) : text.mid(start - 1);
}

QString GetItem(const QString &text, const QString &defaultText, qint16 n, const QString &separator)
{
    if (text.isEmpty())
        return defaultText;
    // Item n lies after separator n-1, so item 3 of "a,b,c" starts at 5, finds no further comma,
    // and gives "c".
    if (n > 1)
        return GetBetween(text, defaultText, qint16(n - 1), separator, separator);
    // The first item is everything before the first separator, or the whole text when there is
    // none.
    const qint16 end = FindPosition(text, separator, 1);
    return end > 0 ? text.left(end - 1) : text;
}

} // namespace Text
