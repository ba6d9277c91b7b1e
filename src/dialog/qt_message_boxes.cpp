#include "qt_message_boxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>

#include <algorithm>
#include <array>

namespace {

struct ButtonText
{
    QMessageBox::StandardButton button;
    QString text;
};

const std::array<ButtonText, 4> NorwegianButtons = {
    {{QMessageBox::Ok, QStringLiteral("&OK")},
     {QMessageBox::Cancel, QStringLiteral("&Avbryt")},
     {QMessageBox::Yes, QStringLiteral("&Ja")},
     {QMessageBox::No, QStringLiteral("&Nei")}}};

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

MessageBoxes::Answer cancellingAnswer(MessageBoxes::Buttons buttons)
{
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

void setNorwegianTexts(QMessageBox &box)
{
    for (const ButtonText &entry : NorwegianButtons) {
        if (QAbstractButton *button = box.button(entry.button))
            button->setText(entry.text);
    }
}

// QMessageBox reads its informative text as rich text whatever its text format; a database's
// message in it must show as written.
void setPlainInformativeText(QMessageBox &box, const QString &text)
{
    box.setInformativeText(text);
    if (auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel")))
        label->setTextFormat(Qt::PlainText);
}

// The font the window system draws a title in, as far as Qt can tell: the title bar's font, bold,
// as Windows' classic captions and Wine's are.
QFont titleBarFont()
{
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    return font;
}

// Qt leaves a box 50 pixels beside its title in the title bar's font; a window system drawing the
// title in a font of its own, beside an icon and a close button, then cuts it ("Vet du … u gjør?"
// under Wine). So the box is made as wide as its title in the bold title-bar font or its own,
// with room for the title bar's icon and buttons.
void makeRoomForTitle(QMessageBox &box)
{
    const QFontMetrics titleBar(titleBarFont());
    const QFontMetrics boxText(box.font());
    const QString title = box.windowTitle();
    const int titleWidth =
        std::max(titleBar.horizontalAdvance(title), boxText.horizontalAdvance(title));
    const int iconAndButtons = 4 * std::max(titleBar.height(), boxText.height());
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout()))
        grid->addItem(new QSpacerItem(titleWidth + iconAndButtons, 0, QSizePolicy::Minimum,
                                      QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
}

} // namespace

std::unique_ptr<QMessageBox> QtMessageBoxes::build(const Request &request, QWidget *owner)
{
    const QString title = request.title.isEmpty() ? QApplication::applicationName() : request.title;
    auto box = std::make_unique<QMessageBox>(toQtIcon(request.icon), title, request.text,
                                             toQtButtons(request.buttons), owner);
    // Texts come from the database and the login component: never read them as markup.
    box->setTextFormat(Qt::PlainText);
    setPlainInformativeText(*box, request.informativeText);
    setNorwegianTexts(*box);
    box->setDefaultButton(toQtButton(request.defaultAnswer.value_or(firstAnswer(request.buttons))));
    box->setEscapeButton(toQtButton(cancellingAnswer(request.buttons)));
    box->setWindowModality(owner ? Qt::WindowModal : Qt::ApplicationModal);
    makeRoomForTitle(*box);
    return box;
}

MessageBoxes::Answer QtMessageBoxes::answerOf(const QMessageBox &box, Buttons buttons)
{
    switch (box.standardButton(box.clickedButton())) {
    case QMessageBox::Ok:
        return Answer::Ok;
    case QMessageBox::Cancel:
        return Answer::Cancel;
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    default:
        break;
    }
    return cancellingAnswer(buttons);
}

MessageBoxes::Answer QtMessageBoxes::ask(const Request &request, QWidget *owner)
{
    const std::unique_ptr<QMessageBox> box = build(request, owner);
    run(*box);
    return answerOf(*box, request.buttons);
}

void QtMessageBoxes::run(QMessageBox &box)
{
    box.exec();
}
