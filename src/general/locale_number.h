// Reading a number written under the default locale, shared by the conversions of Sub_mini.
#pragma once

#include "sub_mini_core.h"

#include <QString>

namespace Sub_mini {

// The number that the whole text writes under the default locale: blanks around, a sign, digits
// with the locale's grouping, its decimal separator and decimals, an exponent. Rounds to four
// decimals, a half going to the even neighbour. Throws std::invalid_argument for any other text
// (the empty text and blanks only included) and std::overflow_error outside FixedNumber's range.
FixedNumber ParseLocaleNumber(const QString &text);

} // namespace Sub_mini
