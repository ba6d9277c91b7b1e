/*
 * A YesNo question gets Yes and is not kept; every other box is kept in shown and answered Ok.
 */
#include "answer_every_box.h"

#include <cstdio>

MessageBoxes::Answer AnswerEveryBox::ask(const Request &request, QWidget *)
{
    if (m_echo)
        std::fprintf(stderr, "%s: %s\n", qPrintable(request.title), qPrintable(request.text));
    if (request.buttons == Buttons::YesNo)
        return Answer::Yes;
    shown.append(request.text);
    return Answer::Ok;
}
