/*
 * Finds the dialog's controls by object name through control(), which reports a missing one and
 * gives null, so each action below does nothing for a control it cannot find. The dialog counts as
 * connected only when lblDBstatus shows exactly ConnectedText. The one button cmdConnect both
 * connects and disconnects.
 */
#include "dialog_driver.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <stdexcept>

namespace {

// Any other status text, even one that differs only slightly, counts as not connected.
const QString ConnectedText = QStringLiteral("Koblet til database");

} // namespace

DialogDriver::DialogDriver(frmTransfer &dialog, FailureReport reportFailure)
    : m_dialog(dialog), m_reportFailure(std::move(reportFailure))
{
}

void DialogDriver::throwFailure(const QString &failure)
{
    throw std::runtime_error(failure.toStdString());
}

QLineEdit *DialogDriver::box(const char *name) const
{
    return control<QLineEdit>(name);
}

QLabel *DialogDriver::label(const char *name) const
{
    return control<QLabel>(name);
}

QPushButton *DialogDriver::button(const char *name) const
{
    return control<QPushButton>(name);
}

void DialogDriver::type(const char *box, const QString &text)
{
    QLineEdit *target = this->box(box);
    if (!target)
        return;
    target->setFocus();
    // Ctrl+A then Delete clears the box, so the typed text replaces what was there instead of
    // being added to it. keyClicks then sends one key per character.
    QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(target, Qt::Key_Delete);
    QTest::keyClicks(target, text);
}

void DialogDriver::paste(const char *box, const QString &text)
{
    QLineEdit *target = this->box(box);
    if (!target)
        return;
    // insert replaces the selection in one edit, so the box goes straight to the whole number
    // without passing through each prefix.
    target->selectAll();
    target->insert(text);
}

void DialogDriver::click(const char *button)
{
    if (QPushButton *target = this->button(button))
        QTest::mouseClick(target, Qt::LeftButton);
}

void DialogDriver::tryConnect(int client, int year)
{
    type("txtClientNumber", QString::number(client));
    type("txtYear", QString::number(year));
    click("cmdConnect");
}

void DialogDriver::connectTo(int client, int year)
{
    tryConnect(client, year);
    // A refused login is reported; with the default report this throws.
    if (!isConnected())
        m_reportFailure(
            QStringLiteral("the login to client %1, year %2 was refused").arg(client).arg(year));
}

bool DialogDriver::isConnected() const
{
    const QLabel *status = label("lblDBstatus");
    return status && status->text() == ConnectedText;
}

void DialogDriver::disconnect()
{
    // The check keeps the click from connecting, since tryConnect uses this same button to
    // connect.
    if (isConnected())
        click("cmdConnect");
}

void DialogDriver::describe(int fromId, int toId)
{
    paste("txtGrid_FROM", QString::number(fromId));
    paste("txtGRID_to", QString::number(toId));
    const QLabel *from = label("lbl_FROM_Text");
    const QLabel *to = label("lbl_TO_Text");
    // Only checked when both labels were found, since a missing one was already reported by
    // control(). An empty text on either side counts as not described.
    if (from && to && (from->text().isEmpty() || to->text().isEmpty()))
        m_reportFailure(QStringLiteral("setting %1 or %2 was not described").arg(fromId).arg(toId));
}

void DialogDriver::transfer(bool deleteSource)
{
    // The box is set before the click; when it is missing that is reported, and the click still
    // happens.
    if (auto *tick = control<QCheckBox>("chkDelete"))
        tick->setChecked(deleteSource);
    click("cmdTransfer");
}
