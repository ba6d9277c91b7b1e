// The client rectangle of a window in twips, from its rectangle in pixels; the window system's
// query is in client_rect_<system>.cpp.
#pragma once

#include "sub_mini_widgets.h"
#include "twips.h"

#include <QRect>

namespace Sub_mini {

// client's right and bottom edges lie past its last pixel, as the window system counts them.
TwipsRect ClientRectFromPixels(const QRect &client, TwipsPerPixel factor);

} // namespace Sub_mini
