#include "client_rect.h"

#include <QWidget>

namespace Sub_mini {

// The handle is a widget's winId(); a handle that names no widget of this application gives the
// all-zero record, as a failed query of the window system does.
TwipsRect ClientRectTwips(qint32 windowHandle)
{
    const auto id = static_cast<WId>(static_cast<quint32>(windowHandle));
    const QWidget *window = id != 0 ? QWidget::find(id) : nullptr;
    if (!window)
        return {};
    return ClientRectFromPixels(window->rect(), TwipsPerPixelOf(*window->screen()));
}

} // namespace Sub_mini
