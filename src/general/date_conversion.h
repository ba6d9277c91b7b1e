// The conversion of any value to a date that the date routines share.
#pragma once

#include "sub_mini_core.h"

#include <optional>

namespace Sub_mini {

// The value as a date, or std::nullopt for null: empty is the zero date, a date itself, a number
// that day count, a text the date it writes in the locale's short date form. Throws
// std::out_of_range for a number or date outside the valid range and std::invalid_argument for
// any other text or kind.
std::optional<DateValue> ConvertToDate(const AnyValue &value);

} // namespace Sub_mini
