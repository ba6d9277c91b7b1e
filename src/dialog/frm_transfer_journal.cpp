// The transfer journal of the dialog's transfers: no statement is sent before the journal holds
// the transfer's start, and its end is recorded after the last statement.
#include "frm_transfer.h"
#include "journal_folder.h"

#include <QCheckBox>
#include <QLabel>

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

// The start records the descriptions as the user sees them when the first statement goes out.
bool frmTransfer::StartJournal()
{
    TransferStart facts;
    facts.location = m_connection ? m_connection->location() : KvorraLib::ConnectionLocation();
    facts.clientNumber = m_clientNumber;
    facts.year = m_year;
    facts.from = {m_fromId, lbl_FROM_Text->text()};
    facts.to = {m_toId, lbl_TO_Text->text()};
    facts.deleteSource = chkDelete->isChecked();
    QString failureText;
    if (m_journal->start(facts, failureText))
        return true;
    FailTransfer(failureText);
    return false;
}

void frmTransfer::JournalStatement(const QString &statement, const std::optional<QString> &failure)
{
    StatementResult result{statement, std::nullopt, failure};
    if (KvorraLib::Database *database = CurrentDatabase(); database && !failure) {
        const qint64 rows = database->rowsChanged();
        if (rows >= 0)
            result.rowsChanged = rows;
    }
    m_journal->recordStatement(result);
}

// A transfer whose end cannot be recorded is done all the same: the user is told that the
// journal shows it unfinished.
void frmTransfer::EndJournal()
{
    TransferJournal journal = std::move(*m_journal);
    m_journal.reset();
    QString failureText;
    if (!journal.end(failureText))
        FailTransfer(failureText);
}
