// Regional date and time formats of the default locale, as the conversions read and write them.
#pragma once

#include "sub_mini_core.h"

#include <QString>
#include <QStringView>

namespace Sub_mini {

// The text between the first two parts of the locale's short date ("." for nb_NO, "/" for
// en_US), blanks around it dropped; "/" when the format has no such text.
QString LocaleDateSeparator();
// The locale's short date format with the year always written with four digits.
QString ShortDatePattern();
// The locale's short date, followed by the time hh:mm:ss when the value has a time of day. A value
// with a time of day on the zero date gives the time alone.
QString LocaleDateTimeText(DateValue value);
// The date written through a pattern of "dd" (day, two digits), "mm" (month, two digits), "yyyy"
// (year, four digits) and "/" (the locale's date separator); other characters stand as they are.
QString DatePatternText(QDate date, QStringView pattern);

} // namespace Sub_mini
