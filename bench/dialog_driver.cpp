/*
 * Drives frmTransfer only through its named child widgets, by setting text and clicking buttons,
 * so the dialog's own handlers run as they would for a user. m_boxes records the text of every
 * message box; each action clears it first and inspects it afterwards, which is how a refused
 * login or a failed transfer is detected. The constructor loads and shows the dialog and caches
 * the source box and its description label, which the timed keystroke path uses.
 */
#include "dialog_driver.h"

#include "bench_timing.h"
#include "frm_transfer.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <stdexcept>

namespace Bench {

namespace {

// findChild searches all descendants by object name; a missing or renamed widget throws instead of
// returning null.
template <typename Control> Control *control(QWidget *dialog, const char *name)
{
    auto *found = dialog->findChild<Control *>(QString::fromLatin1(name));
    if (!found)
        throw std::runtime_error(std::string("the dialog has no ") + name);
    return found;
}

} // namespace

// m_boxes is declared before m_dialog in the class, so it is already constructed when it is handed
// to frmTransfer here.
DialogDriver::DialogDriver(const QString &journalFolder)
    : m_dialog(std::make_unique<frmTransfer>(m_boxes))
{
    m_dialog->setJournalFolder(journalFolder);
    m_dialog->load();
    m_dialog->show();
    m_from = control<QLineEdit>(m_dialog.get(), "txtGrid_FROM");
    m_fromText = control<QLabel>(m_dialog.get(), "lbl_FROM_Text");
    // The delete box is ticked once, so every later transfer runs with it ticked.
    control<QCheckBox>(m_dialog.get(), "chkDelete")->setChecked(true);
}

DialogDriver::~DialogDriver() = default;

void DialogDriver::type(QLineEdit *box, const QString &text)
{
    // Clearing first makes the box pass through empty before the new text, even when it already
    // holds that text.
    box->clear();
    box->setText(text);
}

void DialogDriver::connectTo(int client, int year)
{
    type(control<QLineEdit>(m_dialog.get(), "txtClientNumber"), QString::number(client));
    type(control<QLineEdit>(m_dialog.get(), "txtYear"), QString::number(year));
    // Cleared before the click so that the error message joins only the boxes shown by this login.
    m_boxes.shown.clear();
    control<QPushButton>(m_dialog.get(), "cmdConnect")->click();
    if (control<QLabel>(m_dialog.get(), "lblDBstatus")->text() !=
        QStringLiteral("Koblet til database"))
        throw std::runtime_error("login refused: " + m_boxes.shown.join(u' ').toStdString());
}

void DialogDriver::disconnect()
{
    // The same button both connects and disconnects, so it is pressed only while the status label
    // shows the connected text; a second call does nothing.
    if (control<QLabel>(m_dialog.get(), "lblDBstatus")->text() ==
        QStringLiteral("Koblet til database"))
        control<QPushButton>(m_dialog.get(), "cmdConnect")->click();
}

void DialogDriver::describe(int fromId, int toId)
{
    type(m_from, QString::number(fromId));
    QLineEdit *to = control<QLineEdit>(m_dialog.get(), "txtGRID_to");
    type(to, QString::number(toId));
    // Typing both ids must leave text in both description labels; either label empty means that id
    // was not described.
    if (m_fromText->text().isEmpty() ||
        control<QLabel>(m_dialog.get(), "lbl_TO_Text")->text().isEmpty())
        throw std::runtime_error("a setting to move was not described");
}

double DialogDriver::timeTransfer()
{
    QPushButton *transfer = control<QPushButton>(m_dialog.get(), "cmdTransfer");
    m_boxes.shown.clear();
    // click emits its signals before returning, so the time spans the dialog's whole transfer
    // handler.
    const Stopwatch stopwatch;
    transfer->click();
    const double elapsed = stopwatch.elapsedMilliseconds();
    // Any message box during the transfer counts as a failure and its text becomes the error.
    if (!m_boxes.shown.isEmpty())
        throw std::runtime_error("the transfer failed: " + m_boxes.shown.join(u' ').toStdString());
    return elapsed;
}

double DialogDriver::timeKeystroke(int id)
{
    const QString text = QString::number(id);
    // For id 1234 the box is first set to "123" untimed, then to "1234" timed in microseconds; a
    // one-digit id starts from an empty box.
    m_from->setText(text.chopped(1));
    const Stopwatch stopwatch;
    m_from->setText(text);
    const double elapsed = stopwatch.elapsedMicroseconds();
    if (m_fromText->text().isEmpty())
        throw std::runtime_error("setting " + std::to_string(id) + " was not described");
    return elapsed;
}

} // namespace Bench
