// Regional date and time formats of the default locale, as the conversions read and write them.
#pragma once

#include "sub_mini.h"

#include <QString>
#include <QStringView>

#include <array>

namespace Sub_mini {

enum class DatePart { Day, Month, Year };

// How the locale's short date format writes a date: the order of its three parts and the text
// between them ("." in day-month-year order for nb_NO, "/" in month-day-year order for en_US).
struct ShortDateForm
{
    std::array<DatePart, 3> order{DatePart::Day, DatePart::Month, DatePart::Year};
    QString separator = QStringLiteral("/");
};

ShortDateForm LocaleShortDateForm();
// The locale's short date format with the year always written with four digits.
QString ShortDatePattern();
// The locale's short date, followed by the time hh:mm:ss when the value has a time of day. A value
// with a time of day on the zero date gives the time alone.
QString LocaleDateTimeText(DateValue value);
// The date written through a pattern of "dd" (day, two digits), "mm" (month, two digits), "yyyy"
// (year, four digits) and "/" (the locale's date separator); other characters stand as they are.
QString DatePatternText(QDate date, QStringView pattern);

} // namespace Sub_mini
