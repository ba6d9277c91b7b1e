#include "sub_mini_widgets.h"

#include <QWidget>

#include "twips.h"

namespace Sub_mini {

// The handle is a widget's winId(); a handle that names no widget of this application gives the
// all-zero record, as a failed query of the window system does.
TwipsRect ClientRectTwips(qint32 windowHandle)
{
    const auto id = static_cast<WId>(static_cast<quint32>(windowHandle));
    const QWidget *window = id != 0 ? QWidget::find(id) : nullptr;
    if (!window)
        return {};
    const TwipsPerPixel factor = TwipsPerPixelOf(*window->screen());
    const QRect client = window->rect();
    TwipsRect result;
    result.left = PixelsToTwips(client.left(), factor.x);
    result.top = PixelsToTwips(client.top(), factor.y);
    // QRect's right and bottom are the last pixel inside; the window system's edges lie past it.
    result.right = PixelsToTwips(client.left() + client.width(), factor.x);
    result.bottom = PixelsToTwips(client.top() + client.height(), factor.y);
    result.height = result.bottom - result.top;
    result.width = result.right - result.left;
    return result;
}

} // namespace Sub_mini
