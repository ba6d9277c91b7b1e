// Regular expressions that read what the default locale writes through its own date and time
// formats ("dd.MM.yyyy", "yyyy. MM. dd.", "d.MM.yy 'г'.", "h:mm AP").
#pragma once

#include <QString>

namespace Sub_mini {

// The locale's short date: day, month and year in its order with its own text around them.
// Captures "day", "month" (digits) or "monthName", and "year" (two or four digits). A day or
// month takes one or two digits; a month written as a name also reads as digits. Blanks in the
// format stand for any run of blanks (at least one where they alone part two fields), and the
// text before the first and after the last field may be left out.
QString ShortDateExpression();
// The locale's short time of day, with the blanks and the text around it read as for the date.
// Captures "hour", "minute", "second" where the format has them, and "ampm" (the locale's AM or
// PM text). A doubled letter takes two digits, a single one one or two.
QString ShortTimeExpression();
// The text without Unicode format characters (such as the right-to-left mark that some locales
// write around their separators), which a user cannot see and seldom types.
QString WithoutFormatCharacters(const QString &text);

} // namespace Sub_mini
