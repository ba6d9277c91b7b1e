// The transfer command as the user runs it: the checks and the confirmation, then the transfer
// library's command (TransferCommand) on the open connection, whose log and failure are shown in
// lblTransferStatus and a message box. The command runs as one transaction: a failure leaves
// nothing changed.
#include "frm_transfer.h"
#include "journal_folder.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>

namespace {

constexpr qint32 SmallestTransferableId = 100;
const QString LineBreak = QStringLiteral("\r\n");
const QString NotConnectedText =
    QStringLiteral("Ingen database er koblet til. Koble til klientens database før overføring.");

} // namespace

void frmTransfer::setJournalFolder(const QString &folder)
{
    m_journalFolder = folder;
}

QString frmTransfer::JournalFile() const
{
    return TransferJournalFile(m_journalFolder.isEmpty() ? TransferJournalFolder()
                                                         : m_journalFolder,
                               m_clientNumber, m_year);
}

void frmTransfer::onTransferClicked()
{
    lblTransferStatus->setText(QString());
    if (!TransferIdsAccepted())
        return;
    // Without both settings described the move is skipped, and a delete is confirmed on its own.
    const bool move = m_fromValid && m_toValid;
    if (move ? !MoveConfirmed() : chkDelete->isChecked() && !DeleteConfirmed())
        return;
    TransferCommand command(*m_connection, Request(move));
    ShowResult(command.run());
}

// The checks before anything is sent; each refusal but a missing id tells the user why.
bool frmTransfer::TransferIdsAccepted()
{
    if (m_fromId == 0 || m_toId == 0)
        return false;
    if (m_fromId == m_toId) {
        Ask(QStringLiteral("Rema 1, Rema 2, Rema 3... Fortsett til 1000 og klikk ok."),
            QStringLiteral("Samme ID?"), MessageBoxes::Icon::Question, MessageBoxes::Buttons::Ok);
        return false;
    }
    if (m_fromId < SmallestTransferableId || m_toId < SmallestTransferableId) {
        Ask(QStringLiteral(
                "Kan ikke overføre fra eller til lønnsinnstilling med id lavere enn 100."),
            QStringLiteral("Lønnsinnstilling id"), MessageBoxes::Icon::Information,
            MessageBoxes::Buttons::OkCancel);
        return false;
    }
    // Ids and flags may be left from a connection since dropped: nothing runs without one.
    if (!CurrentDatabase()) {
        FailTransfer(NotConnectedText, {QStringLiteral("FEIL - ") + NotConnectedText});
        return false;
    }
    return true;
}

// The journal records the descriptions as the user sees them when the transfer starts.
TransferRequest frmTransfer::Request(bool move) const
{
    TransferRequest request;
    request.clientNumber = m_clientNumber;
    request.year = m_year;
    // The tooltip holds the whole of a description the label shows cut short.
    request.from = {m_fromId, lbl_FROM_Text->toolTip()};
    request.to = {m_toId, lbl_TO_Text->toolTip()};
    request.fromDescription = m_fromDescription;
    request.toDescription = m_toDescription;
    request.move = move;
    request.deleteSource = chkDelete->isChecked();
    request.journalFile = JournalFile();
    return request;
}

// A setting found changed is described afresh, so that the user sees why nothing moved.
void frmTransfer::ShowResult(const TransferResult &result)
{
    lblTransferStatus->setText(result.log);
    if (result.settingsChanged) {
        onGridFromChanged(txtGrid_FROM->text());
        onGridToChanged(txtGRID_to->text());
    }
    if (!result.failure.isEmpty())
        FailTransfer(result.failureBoxText(), result.failureLines());
    else
        repaint();
    // A transfer whose end cannot be recorded is done all the same: the user is told that the
    // journal shows it unfinished.
    if (!result.journalFailure.isEmpty())
        FailTransfer(result.journalFailure, {QStringLiteral("FEIL - ") + result.journalFailure});
}

// The box is shown before its lines are logged.
void frmTransfer::FailTransfer(const QString &boxText, const QStringList &lines)
{
    Ask(boxText, QCoreApplication::applicationName(), MessageBoxes::Icon::None,
        MessageBoxes::Buttons::Ok);
    for (const QString &line : lines)
        AppendStatus(line);
    repaint();
}

void frmTransfer::AppendStatus(const QString &line)
{
    lblTransferStatus->setText(lblTransferStatus->text() + LineBreak + line);
}
