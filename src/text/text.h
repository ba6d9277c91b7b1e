// Module Text: routines for texts that hold a list of items on one line.
//
// Positions count from 1 and characters compare by character code (case matters). Counts,
// item numbers, lengths and modes are 16-bit; a position or count that leaves the 16-bit range
// throws std::overflow_error, and an unusable argument throws std::invalid_argument. No routine
// catches errors or changes its arguments.
#pragma once

#include <QString>
#include <QtGlobal>

namespace Text {

// Replaces every occurrence of find, each search starting again from the first character, so an
// occurrence that a replacement forms with its neighbours is replaced too ("aab", "ab" -> "b"
// gives "b"). Terminates for every input: an empty find returns the text unchanged; where the
// replacement contains find, or where the restarting search is seen to repeat its own steps and
// so would never end, each occurrence in text is instead replaced once, from the left, in a single
// pass that does not search the replacements again. Throws std::overflow_error for an occurrence
// that starts beyond character 32,767 of the text being built.
QString ReplaceAll(const QString &text, const QString &find, const QString &replacement);

// The text after the n-th occurrence of first up to the next occurrence of second (or the end);
// defaultText when first occurs fewer than n times; from the start when n is 0 or less.
// Throws std::invalid_argument when first is empty.
QString GetBetween(const QString &text, const QString &defaultText, qint16 n, const QString &first,
                   const QString &second);

// The n-th item, counted from 1, of a list written with separator between its items;
// defaultText for a missing item or for any item of an empty text.
QString GetItem(const QString &text, const QString &defaultText, qint16 n,
                const QString &separator);

// The text cut or filled to exactly length characters with the first character of fill:
// mode 2 fills on the right, any other mode on the left.
QString PadText(const QString &text, qint16 length, qint16 mode, const QString &fill);

// The n-th part, counted from 1, of text cut at each separator character that stands outside
// double quotes, single quotes and parentheses.
QString GetTopLevelPart(const QString &text, qint16 n, const QString &separator);

// The number of items of a list written with separator between its items (0 for the empty text).
qint16 CountItems(const QString &text, const QString &separator);

// The number of occurrences of find in text that do not overlap.
qint16 CountOccurrences(const QString &text, const QString &find);

} // namespace Text
