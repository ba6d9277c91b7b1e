// Regional date and time formats of the default locale, as the conversions read and write them.
#pragma once

#include "sub_mini.h"

#include <QString>

namespace Sub_mini {

// The locale's short date format with the year always written with four digits.
QString ShortDatePattern();
// The locale's short date, followed by the time hh:mm:ss when the value has a time of day. A value
// with a time of day on the zero date gives the time alone.
QString LocaleDateTimeText(DateValue value);

} // namespace Sub_mini
