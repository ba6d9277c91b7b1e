#include "text.h"

#include "positions.h"

#include <algorithm>

// The restarting loop (replace the first occurrence, search again from the first character) is run
// as a two-stack machine with the same result: `m_left` holds the characters before the search
// point and never contains find, `m_pending` the characters still to read, the next one last. The
// leftmost occurrence is the first one completed while characters move from pending to left, and
// a replacement goes back onto pending, so that it is read again together with its neighbours.
//
// A run that repeats itself is recognised with Brent's cycle search over snapshots of the machine:
// if between two snapshots the machine read only a window of characters (the top of both stacks),
// and the later state holds the very same window again, shifted only by growth of the stacks, then
// every later stretch repeats the same steps and the loop can never end.

namespace Text {

namespace {

struct Snapshot
{
    QString left;
    QString pending;
    qsizetype lowestLeft = 0;    // smallest size of m_left since the snapshot
    qsizetype lowestPending = 0; // smallest size of m_pending since the snapshot
};

class RestartingReplacement
{
public:
    RestartingReplacement(const QString &text, const QString &find, const QString &replacement)
        : m_find(find), m_reversedReplacement(reversed(replacement)), m_pending(reversed(text))
    {
        takeSnapshot();
    }

    // Replaces until no occurrence is left and returns true; returns false, as soon as it is
    // certain, when the replacements would go on without end.
    bool run()
    {
        qint64 steps = 0;
        qint64 stepsPerSnapshot = 1;
        while (moveToNextOccurrence()) {
            replaceOccurrence();
            ++steps;
            if (repeatsSnapshot())
                return false;
            if (steps == stepsPerSnapshot) {
                takeSnapshot();
                steps = 0;
                stepsPerSnapshot *= 2;
            }
        }
        return true;
    }

    QString result() const { return m_left + reversed(m_pending); }

private:
    static QString reversed(const QString &text)
    {
        QString copy = text;
        std::reverse(copy.begin(), copy.end());
        return copy;
    }

    // Moves characters until m_left ends with find; false when pending runs out first.
    bool moveToNextOccurrence()
    {
        while (!m_pending.isEmpty()) {
            m_left.append(m_pending.back());
            m_pending.chop(1);
            m_snapshot.lowestPending = std::min(m_snapshot.lowestPending, m_pending.size());
            if (m_left.endsWith(m_find))
                return true;
        }
        return false;
    }

    void replaceOccurrence()
    {
        CheckedInt16(m_left.size() - m_find.size() + 1); // the occurrence's position, in 16 bits
        m_left.chop(m_find.size());
        m_snapshot.lowestLeft = std::min(m_snapshot.lowestLeft, m_left.size());
        m_pending.append(m_reversedReplacement);
    }

    void takeSnapshot() { m_snapshot = {m_left, m_pending, m_left.size(), m_pending.size()}; }

    // True when the steps since the snapshot read only characters that stand again, unchanged
    // and at the same distance from the tops, in the current state.
    bool repeatsSnapshot() const
    {
        const qsizetype leftGrowth = m_left.size() - m_snapshot.left.size();
        const qsizetype pendingGrowth = m_pending.size() - m_snapshot.pending.size();
        if (leftGrowth < 0 || pendingGrowth < 0)
            return false; // a shrinking stack runs out, so the steps cannot repeat for ever
        // Each completed occurrence was checked against the find.size() - 1 characters below the
        // lowest point of m_left; at the bottom itself only an unchanged left is the same state.
        qsizetype leftWindowStart = m_snapshot.lowestLeft - (m_find.size() - 1);
        if (leftWindowStart < 0) {
            if (leftGrowth != 0)
                return false;
            leftWindowStart = 0;
        }
        const QStringView leftBefore = QStringView(m_snapshot.left).mid(leftWindowStart);
        const QStringView leftNow = QStringView(m_left).mid(leftWindowStart + leftGrowth);
        const QStringView pendingBefore =
            QStringView(m_snapshot.pending).mid(m_snapshot.lowestPending);
        const QStringView pendingNow =
            QStringView(m_pending).mid(m_snapshot.lowestPending + pendingGrowth);
        return leftBefore == leftNow && pendingBefore == pendingNow;
    }

    const QString m_find;
    const QString m_reversedReplacement;
    QString m_left;
    QString m_pending;
    Snapshot m_snapshot;
};

// Each occurrence of find in text, from the left and without overlap, replaced once; the search
// goes on after the occurrence, so a replacement is never searched again.
QString ReplaceInOnePass(const QString &text, const QString &find, const QString &replacement)
{
    QString result;
    qsizetype from = 0;
    for (qsizetype index = text.indexOf(find); index >= 0; index = text.indexOf(find, from)) {
        result += QStringView(text).mid(from, index - from);
        CheckedInt16(result.size() + 1); // the occurrence's position in the text being built
        result += replacement;
        from = index + find.size();
    }
    result += QStringView(text).mid(from);
    return result;
}

} // namespace

QString ReplaceAll(const QString &text, const QString &find, const QString &replacement)
{
    if (find.isEmpty())
        return text;
    if (replacement.contains(find))
        return ReplaceInOnePass(text, find, replacement);
    RestartingReplacement restarting(text, find, replacement);
    return restarting.run() ? restarting.result() : ReplaceInOnePass(text, find, replacement);
}

} // namespace Text
