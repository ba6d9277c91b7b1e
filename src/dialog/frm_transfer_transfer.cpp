// The transfer command: moves every payroll and invoice transaction from the source setting to
// the target and optionally deletes the source, logging each step in lblTransferStatus and
// recording the transfer in the transfer journal. There is no transaction: steps that ran before a
// failure stay done.
#include "frm_transfer.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>

#include <stdexcept>

namespace {

constexpr qint32 SmallestTransferableId = 100;
const QString LineBreak = QStringLiteral("\r\n");
const QString NotConnectedText =
    QStringLiteral("Ingen database er koblet til. Koble til klientens database før overføring.");

QString Number(qint32 value)
{
    return QString::number(value);
}

} // namespace

void frmTransfer::onTransferClicked()
{
    lblTransferStatus->setText(QString());
    if (!TransferIdsAccepted())
        return;
    m_journal.emplace(JournalFile());
    RunTransfer();
    EndJournal();
}

void frmTransfer::RunTransfer()
{
    // Without both settings described the move is skipped without a word.
    if (m_fromValid && m_toValid && !MoveTransactions())
        return;
    if (chkDelete->isChecked() && !DeleteSourceSetting())
        return;
    AppendStatus(QStringLiteral("Oppdatering fullført, sjekk at dataene er riktige. "
                                "Lønnsinnstilling må slettes manuelt."));
    repaint();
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
        FailTransfer(NotConnectedText);
        return false;
    }
    return true;
}

// Moves the payroll and then the invoice transactions once the user confirms; false when the
// user declines or a statement fails. The move cannot be undone, so a bare Enter answers No.
bool frmTransfer::MoveTransactions()
{
    if (Ask(QStringLiteral("Er du HELT sikker? 100%?"), QStringLiteral("Vet du hva du gjør?"),
            MessageBoxes::Icon::Question, MessageBoxes::Buttons::YesNo,
            MessageBoxes::Answer::No) != MessageBoxes::Answer::Yes)
        return false;
    lblTransferStatus->setText(QStringLiteral("Starter overføring FRA gridcol ") +
                               Number(m_fromId) + QStringLiteral(" TIL ") + Number(m_toId));
    if (!SettingsUnchanged())
        return false;
    const QString move = QStringLiteral(" SET GridColRef=") + Number(m_toId) +
                         QStringLiteral(" WHERE GridColRef=") + Number(m_fromId);
    return RunTransferStep(QStringLiteral("UPDATE ty..TransPayroll") + move,
                           QStringLiteral("- Lønnstranser er oppdatert")) &&
           RunTransferStep(QStringLiteral("UPDATE ty..TransInvoice") + move,
                           QStringLiteral("- Fakturatranser er oppdatert"));
}

// Deletes the source setting once no transaction of any year of the client refers to it; a
// setting still in use, or one whose use cannot be counted, is kept and the failure path taken.
// A DELETE that removes no row (the setting is already gone, or its id is stored in another form)
// is a failure too: the log must not report a deletion that did not happen.
bool frmTransfer::DeleteSourceSetting()
{
    AppendStatus(QStringLiteral("Sletter lønnsinnstilling/gridcol ") + Number(m_fromId));
    // The guard's count belongs to the transfer's record, whether it lets the delete go or not.
    if (!StartJournal())
        return false;
    const SettingReferences references = CountSourceReferences();
    m_journal->recordDeleteGuard(references);
    if (!references.allowsDelete()) {
        FailTransfer(references.refusalText());
        return false;
    }
    return RunTransferStep(QStringLiteral("DELETE FROM t..Payroll WHERE ID = ") + Number(m_fromId),
                           QStringLiteral("- Lønnsinnstilling ") + Number(m_fromId) +
                               QStringLiteral(" slettet"),
                           QStringLiteral("Fant ikke lønnsinnstilling ") + Number(m_fromId) +
                               QStringLiteral(", så ingenting er slettet."));
}

// Runs one statement, once the journal holds the transfer's start, and logs doneLine; on failure
// takes the failure path and gives false. With a noRowText, a statement that changed no row fails
// with that text; a count the database object cannot tell passes.
bool frmTransfer::RunTransferStep(const QString &statement, const QString &doneLine,
                                  const QString &noRowText)
{
    if (!StartJournal())
        return false;
    std::optional<QString> failure = ExecuteStatement(statement);
    JournalStatement(statement, failure);
    if (!failure && !noRowText.isEmpty() && CurrentDatabase()->rowsChanged() == 0)
        failure = noRowText;
    if (failure) {
        FailTransfer(*failure);
        return false;
    }
    AppendStatus(doneLine);
    return true;
}

// Runs strSql through the connection's database object. Gives nothing when it ran, otherwise
// the text that explains the failure: the object's m_error, or the text of a call that failed
// outright instead of giving a result.
std::optional<QString> frmTransfer::ExecuteStatement(QString strSql)
{
    KvorraLib::Database *database = CurrentDatabase();
    if (!database)
        return NotConnectedText;
    try {
        if (database->execute(strSql))
            return std::nullopt;
        return database->m_error();
    } catch (const std::exception &failure) {
        return QString::fromUtf8(failure.what());
    }
}

void frmTransfer::FailTransfer(const QString &failureText)
{
    const QString failureLine = QStringLiteral("FEIL - ") + failureText;
    if (m_journal)
        m_journal->recordFailure(failureLine);
    Ask(failureText, QCoreApplication::applicationName(), MessageBoxes::Icon::None,
        MessageBoxes::Buttons::Ok);
    AppendStatus(failureLine);
    repaint();
}

void frmTransfer::AppendStatus(const QString &line)
{
    lblTransferStatus->setText(lblTransferStatus->text() + LineBreak + line);
}
