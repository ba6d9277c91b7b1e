#include "qt_message_boxes.h"

#include <QCoreApplication>
#include <QMessageBox>

namespace {

QMessageBox::Icon toQtIcon(MessageBoxes::Icon icon)
{
    switch (icon) {
    case MessageBoxes::Icon::Information:
        return QMessageBox::Information;
    case MessageBoxes::Icon::Question:
        return QMessageBox::Question;
    case MessageBoxes::Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons toQtButtons(MessageBoxes::Buttons buttons)
{
    switch (buttons) {
    case MessageBoxes::Buttons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case MessageBoxes::Buttons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case MessageBoxes::Buttons::Ok:
        break;
    }
    return QMessageBox::Ok;
}

QMessageBox::StandardButton toQtButton(MessageBoxes::Answer answer)
{
    switch (answer) {
    case MessageBoxes::Answer::Cancel:
        return QMessageBox::Cancel;
    case MessageBoxes::Answer::Yes:
        return QMessageBox::Yes;
    case MessageBoxes::Answer::No:
        return QMessageBox::No;
    case MessageBoxes::Answer::Ok:
        break;
    }
    return QMessageBox::Ok;
}

MessageBoxes::Answer firstAnswer(MessageBoxes::Buttons buttons)
{
    return buttons == MessageBoxes::Buttons::YesNo ? MessageBoxes::Answer::Yes
                                                   : MessageBoxes::Answer::Ok;
}

// Closing a box by its close box or Escape counts as its cancelling button.
MessageBoxes::Answer fromQtButton(int button, MessageBoxes::Buttons buttons)
{
    switch (button) {
    case QMessageBox::Ok:
        return MessageBoxes::Answer::Ok;
    case QMessageBox::Cancel:
        return MessageBoxes::Answer::Cancel;
    case QMessageBox::Yes:
        return MessageBoxes::Answer::Yes;
    case QMessageBox::No:
        return MessageBoxes::Answer::No;
    default:
        break;
    }
    switch (buttons) {
    case MessageBoxes::Buttons::OkCancel:
        return MessageBoxes::Answer::Cancel;
    case MessageBoxes::Buttons::YesNo:
        return MessageBoxes::Answer::No;
    case MessageBoxes::Buttons::Ok:
        break;
    }
    return MessageBoxes::Answer::Ok;
}

} // namespace

MessageBoxes::Answer QtMessageBoxes::ask(const Request &request)
{
    const QString title =
        request.title.isEmpty() ? QCoreApplication::applicationName() : request.title;
    QMessageBox box(toQtIcon(request.icon), title, request.text, toQtButtons(request.buttons));
    // Texts come from the database and the login component: never read them as markup.
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(toQtButton(request.defaultAnswer.value_or(firstAnswer(request.buttons))));
    return fromQtButton(box.exec(), request.buttons);
}
