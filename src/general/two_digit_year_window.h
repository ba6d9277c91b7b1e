// Placement of two-digit years by the module's two-digit-year window.
#pragma once

#include <QtGlobal>

namespace Sub_mini {

// The year of the window that ends in twoDigitYear (0 to 99): 29 is 2029 and 30 is 1930 under
// the window 1930 to 2029.
qint32 PlaceTwoDigitYear(qint32 twoDigitYear);

} // namespace Sub_mini
