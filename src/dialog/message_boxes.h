// The modal message boxes the dialog asks, behind an interface of its own so that the program
// shows real boxes and tests answer them from a script.
#pragma once

#include <QString>

#include <optional>

class QWidget;

class MessageBoxes
{
public:
    enum class Icon { None, Information, Question };
    enum class Buttons { Ok, OkCancel, YesNo };
    enum class Answer { Ok, Cancel, Yes, No };

    struct Request
    {
        QString text;
        QString title;
        Icon icon = Icon::None;
        Buttons buttons = Buttons::Ok;
        // The button that Enter presses and that has the focus; without one, the first button
        // (OK or Yes).
        std::optional<Answer> defaultAnswer = std::nullopt;
        // What the answer will do, shown below the text; none when empty.
        QString informativeText = QString();
        friend bool operator==(const Request &, const Request &) = default;
    };

    virtual ~MessageBoxes() = default;
    // Shows the box modally and gives the button the user pressed. A box with an owner stands
    // over it and is modal to it alone; without one (nullptr) it is a window of its own.
    virtual Answer ask(const Request &request, QWidget *owner) = 0;
};
