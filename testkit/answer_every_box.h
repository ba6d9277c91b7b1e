// Message boxes answered at once, as a user who agrees to everything would: Yes to a question,
// OK otherwise. Keeps the text of every box that is not a question, so that a caller can tell a
// failure from a success.
#pragma once

#include "message_boxes.h"

#include <QStringList>

class AnswerEveryBox : public MessageBoxes
{
public:
    // With echo, every box's title and text also go to standard error, for a log of the run.
    explicit AnswerEveryBox(bool echo = false) : m_echo(echo) {}

    Answer ask(const Request &request, QWidget *owner) override;

    QStringList shown;

private:
    bool m_echo;
};
