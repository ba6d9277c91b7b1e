#include "sub_mini_core.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <chrono>

namespace Sub_mini {

// Measured on a monotonic clock, so a wait across midnight or a change of the system time lasts
// as long as asked. Between events the thread sleeps; a timer set to the remaining time wakes it.
void WaitMilliseconds(qint32 milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    QTimer wakeUp;
    wakeUp.setSingleShot(true);
    wakeUp.setTimerType(Qt::PreciseTimer);
    for (qint64 remaining = milliseconds; remaining > 0;
         remaining = milliseconds - clock.elapsed()) {
        wakeUp.start(std::chrono::milliseconds(remaining));
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
}

} // namespace Sub_mini
