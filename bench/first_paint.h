// Reports a window's first paint on standard output ("shown WIDTHxHEIGHT") and ends the event
// loop: a parent process times the start-up up to that line.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>

class FirstPaintReporter : public QObject
{
public:
    explicit FirstPaintReporter(QWidget *window) : m_window(window)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::Paint && !m_reported) {
            m_reported = true;
            std::printf("shown %dx%d\n", m_window->width(), m_window->height());
            std::fflush(stdout);
            QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
        }
        return false;
    }

private:
    QWidget *m_window;
    bool m_reported = false;
};
