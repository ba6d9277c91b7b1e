// MessageBoxes shown as QMessageBox, with Norwegian buttons whatever the system's language.
#pragma once

#include "message_boxes.h"

#include <memory>

class QMessageBox;

class QtMessageBoxes : public MessageBoxes
{
public:
    Answer ask(const Request &request, QWidget *owner) override;

    // The box that ask shows for the request, built but not shown: its text read as plain text,
    // its title the application's when the request has none, its buttons "&OK", "&Avbryt", "&Ja"
    // and "&Nei", the default button holding the focus, and a child of the owner if one is given.
    static std::unique_ptr<QMessageBox> build(const Request &request, QWidget *owner);
    // The answer of a box that has been closed: the button pressed; a box closed by Escape or its
    // close box, or not answered at all, gives its cancelling button (Avbryt, Nei, or OK alone).
    static Answer answerOf(const QMessageBox &box, Buttons buttons);

protected:
    // Shows the box and returns once it is answered.
    virtual void run(QMessageBox &box);
};
