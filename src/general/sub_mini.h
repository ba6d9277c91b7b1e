// Module Sub_mini: general routines shared by the payroll tools.
//
// The module is two libraries: sub_mini_core needs Qt Core only, sub_mini_widgets adds what
// works on windows and screens. This header declares both.
#pragma once

#include "sub_mini_core.h"
#include "sub_mini_widgets.h"
