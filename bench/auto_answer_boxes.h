// Message boxes answered at once, as a user who agrees to everything would: Yes to a question,
// OK otherwise. Keeps the text of every box that is not a question, so that a benchmark can tell
// a failure from a success.
#pragma once

#include "message_boxes.h"

#include <QStringList>

class AutoAnswerBoxes : public MessageBoxes
{
public:
    Answer ask(const Request &request, QWidget *) override
    {
        if (request.buttons == Buttons::YesNo)
            return Answer::Yes;
        shown.append(request.text);
        return Answer::Ok;
    }

    QStringList shown;
};
