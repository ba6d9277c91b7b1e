// Giving a top-level window an outer size (frame included) in pixels, as the stored window
// placement holds it.
#pragma once

#include <Qt>

class QWidget;

namespace Sub_mini {

// Sizes the window along one direction so that its outer frame measures pixels.
//
// The frame is known only once the window system has shown the window: until then Qt takes it as
// zero. A window not yet shown therefore gets its size when it is first exposed, with the frame
// it then has; sized before, it would grow by its frame on every start. A window of fixed size in
// that direction (equal minimum and maximum) keeps its designed size, whatever is stored.
void SetOuterExtent(QWidget *window, Qt::Orientation direction, int pixels);

} // namespace Sub_mini
