// The real message boxes (QtMessageBoxes) answered by keys instead of a user: each box is shown,
// made active, and given the same keys, as a user pressing them would.
#pragma once

#include "qt_message_boxes.h"

#include <QAbstractButton>
#include <QKeySequence>
#include <QMessageBox>
#include <QTest>

// Shows the built box and waits until it is the active window, so that its keys and
// accelerators reach it as a user's would.
inline bool showActive(QMessageBox &box)
{
    box.show();
    return QTest::qWaitForWindowActive(&box);
}

// Presses keys where the box has its keyboard focus; "close" closes the box as its close box does.
inline void press(QMessageBox &box, const QString &keys)
{
    if (keys == u"close") {
        box.close();
        return;
    }
    const QKeyCombination combination = QKeySequence(keys)[0];
    QWidget *focus = box.focusWidget() ? box.focusWidget() : &box;
    QTest::keyClick(focus, combination.key(), combination.keyboardModifiers());
}

// The real adapter, except that instead of waiting for a user it presses keys in each box it
// shows and notes what it saw there.
class KeyPressingBoxes : public QtMessageBoxes
{
public:
    explicit KeyPressingBoxes(QString keys) : m_keys(std::move(keys)) {}

    Answer ask(const Request &request, QWidget *owner) override
    {
        asked.append(request);
        return QtMessageBoxes::ask(request, owner);
    }
    // Every request asked, in order.
    QList<Request> asked;

    struct Seen
    {
        QString focusedButton;
        QWidget *parent = nullptr;
        bool answered = false;
    };
    QList<Seen> seen;

protected:
    void run(QMessageBox &box) override
    {
        Seen shown;
        if (showActive(box)) {
            const auto *focused = qobject_cast<const QAbstractButton *>(box.focusWidget());
            shown.focusedButton = focused ? focused->text() : QString();
            press(box, m_keys);
        }
        shown.parent = box.parentWidget();
        shown.answered = box.clickedButton() && !box.isVisible();
        seen.append(shown);
    }

private:
    QString m_keys;
};
