#include "text.h"

#include "positions.h"

namespace Text {

namespace {

// Where the scan stands: inside which quotes, how deep in parentheses.
struct Nesting
{
    bool inDouble = false;
    bool inSingle = false;
    qint16 depth = 0;

    // Takes in c and tells whether it is an ordinary character standing outside every quote and
    // parenthesis. The two quotes and the parentheses are tracked independently of each other.
    bool isTopLevel(QChar c)
    {
        if (c == u'"')
            inDouble = !inDouble;
        else if (c == u'\'')
            inSingle = !inSingle;
        else if (c == u'(')
            depth = CheckedInt16(qint64(depth) + 1);
        else if (c == u')')
            depth = CheckedInt16(qint64(depth) - 1);
        else
            return depth == 0 && !inDouble && !inSingle;
        return false;
    }
};

} // namespace

QString GetTopLevelPart(const QString &text, qint16 n, const QString &separator)
{
    if (text.isEmpty())
        return {};
    Nesting nesting;
    qint16 count = 0;
    qint32 start = n == 1 ? 1 : 0; // 0 while the wanted part has not begun
    for (qint32 j = 1; count < n && j <= text.size(); ++j) {
        const QChar c = text[j - 1];
        if (!nesting.isTopLevel(c) || separator.size() != 1 || c != separator.front())
            continue;
        count = CheckedInt16(qint64(count) + 1);
        if (start != 0)
            return text.mid(start - 1, j - start);
        if (count == n - 1)
            start = j + 1;
    }
    return start > 0 ? text.mid(start - 1) : QString();
}

} // namespace Text
