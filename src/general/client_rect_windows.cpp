#include "client_rect.h"

#include <windows.h>

namespace Sub_mini {

namespace {

// The twips of one pixel at the logical resolution of the window's display.
TwipsPerPixel TwipsPerPixelOf(HWND window)
{
    const HDC display = ::GetDC(window);
    const TwipsPerPixel factor{1440.0 / ::GetDeviceCaps(display, LOGPIXELSX),
                               1440.0 / ::GetDeviceCaps(display, LOGPIXELSY)};
    ::ReleaseDC(window, display);
    return factor;
}

} // namespace

// The handle is any window's HWND, another program's too; a handle that names no window gives
// the all-zero record. Window handles fit in 32 bits, also in 64-bit Windows.
TwipsRect ClientRectTwips(qint32 windowHandle)
{
    const auto window = reinterpret_cast<HWND>(static_cast<quintptr>(quint32(windowHandle)));
    RECT client = {};
    if (!window || !::GetClientRect(window, &client))
        return {};
    return ClientRectFromPixels(
        QRect(QPoint(client.left, client.top),
              QSize(client.right - client.left, client.bottom - client.top)),
        TwipsPerPixelOf(window));
}

} // namespace Sub_mini
