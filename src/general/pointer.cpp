#include "sub_mini_widgets.h"

#include <QCursor>
#include <QGuiApplication>

namespace Sub_mini {

// The application-wide pointer is a single setting, not a stack: however often the busy pointer
// was set, one call to SetDefaultPointer clears it.
void SetDefaultPointer()
{
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}

void SetHourglassPointer()
{
    if (QGuiApplication::overrideCursor())
        QGuiApplication::changeOverrideCursor(Qt::WaitCursor);
    else
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

} // namespace Sub_mini
