// Reading a date, a time of day or both from a text written in the locale's short date form.
#pragma once

#include "sub_mini_core.h"

#include <QString>

namespace Sub_mini {

// Reads the locale's short date form (1 or 2 digit day and month, 2 or 4 digit year placed by
// the two-digit-year window, with the format's own text around them; see ShortDateExpression)
// optionally followed by blanks and hh:mm, hh:mm:ss or the locale's short time form, or such a
// time alone (on the zero date). Blanks around the whole are allowed. Throws std::invalid_argument
// for any other text and std::out_of_range for a year outside 100 to 9999.
DateValue ReadDateText(const QString &text);

} // namespace Sub_mini
