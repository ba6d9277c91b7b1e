/*
 * Sets a top-level window's outer width or height, frame included, by resizing its client area to
 * the size minus the frame's thickness. While the frame is not yet known, because the window is
 * not shown and exposed, the size waits in a PendingOuterSize child. That child watches the widget
 * for Show and then its QWindow for Expose, applies each waiting size once, and deletes itself. A
 * direction whose minimum and maximum are equal is left alone.
 */
#include "outer_size.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <optional>

namespace Sub_mini {

namespace {

const QString PendingName = QStringLiteral("Sub_mini outer size on expose");

bool hasFixedExtent(const QWidget *window, Qt::Orientation direction)
{
    return direction == Qt::Horizontal ? window->minimumWidth() == window->maximumWidth()
                                       : window->minimumHeight() == window->maximumHeight();
}

bool frameIsKnown(const QWidget *window)
{
    return window->isVisible() && window->windowHandle() && window->windowHandle()->isExposed();
}

void applyNow(QWidget *window, Qt::Orientation direction, int pixels)
{
    const QRect frame = window->frameGeometry();
    if (direction == Qt::Horizontal)
        window->resize(pixels - (frame.width() - window->width()), window->height());
    else
        window->resize(window->width(), pixels - (frame.height() - window->height()));
}

// Holds the outer size read before the window was shown and applies it at the first expose of
// its native window; then removes itself. A child of the window, so it dies with it.
class PendingOuterSize : public QObject
{
public:
    explicit PendingOuterSize(QWidget *window) : QObject(window), m_window(window)
    {
        setObjectName(PendingName);
        window->installEventFilter(this);
    }

    void set(Qt::Orientation direction, int pixels)
    {
        (direction == Qt::Horizontal ? m_width : m_height) = pixels;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Expose arrives on the QWindow, not on the widget, so the filter joins the QWindow at
        // Show, once a handle exists.
        if (watched == m_window && event->type() == QEvent::Show && m_window->windowHandle())
            m_window->windowHandle()->installEventFilter(this);
        if (watched != m_window && event->type() == QEvent::Expose && frameIsKnown(m_window))
            apply();
        return false;
    }

private:
    void apply()
    {
        if (m_width)
            applyNow(m_window, Qt::Horizontal, *m_width);
        if (m_height)
            applyNow(m_window, Qt::Vertical, *m_height);
        m_window->removeEventFilter(this);
        m_window->windowHandle()->removeEventFilter(this);
        deleteLater();
    }

    QPointer<QWidget> m_window;
    std::optional<int> m_width;
    std::optional<int> m_height;
};

PendingOuterSize *pendingOuterSize(QWidget *window)
{
    // The holder is found by object name among direct children, so calls made before the expose
    // share one holder, and a later size replaces an earlier one in the same direction.
    auto *pending = window->findChild<PendingOuterSize *>(PendingName, Qt::FindDirectChildrenOnly);
    return pending ? pending : new PendingOuterSize(window);
}

} // namespace

void SetOuterExtent(QWidget *window, Qt::Orientation direction, int pixels)
{
    if (hasFixedExtent(window, direction))
        return;
    if (frameIsKnown(window))
        applyNow(window, direction, pixels);
    else
        pendingOuterSize(window)->set(direction, pixels);
}

} // namespace Sub_mini
