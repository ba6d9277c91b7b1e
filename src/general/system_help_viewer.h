// The help display that ShowHelp uses unless another is installed; one per operating system.
#pragma once

#include "sub_mini_widgets.h"

namespace Sub_mini {

HelpViewer &SystemHelpViewer();

} // namespace Sub_mini
