/*
 * Counts non-overlapping occurrences of a text, and the items it separates, with every count and
 * position kept in 16 bits and overflow thrown.
 */
#include "text.h"

#include "positions.h"

namespace Text {

qint16 CountOccurrences(const QString &text, const QString &find)
{
    const qint16 findLength = CheckedInt16(find.size());
    qint16 count = 0;
    qint16 position = FindPosition(text, find, 1);
    while (position > 0) {
        count = CheckedInt16(qint64(count) + 1);
        // The search resumes just after the match, so occurrences never overlap: "aaa" holds "aa"
        // once.
        position = FindPosition(text, find, CheckedInt16(qint64(position) + findLength));
    }
    return count;
}

qint16 CountItems(const QString &text, const QString &separator)
{
    const qint16 count = CountOccurrences(text, separator);
    // n separators mark off n+1 items, so "a,b" gives 2. An empty text gives 0 items.
    return text.isEmpty() ? count : CheckedInt16(qint64(count) + 1);
}

} // namespace Text
