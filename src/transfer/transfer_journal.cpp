#include "transfer_journal.h"

#include "durable_append.h"

#include <QDir>
#include <QUuid>

TransferJournal::TransferJournal(const QString &filePath) : m_filePath(filePath)
{
    m_end.transferId = QUuid::createUuid().toString(QUuid::WithoutBraces);
}

bool TransferJournal::start(TransferStart facts, QString &error)
{
    if (m_started)
        return true;
    facts.transferId = m_end.transferId;
    QString reason;
    m_started = AppendDurably(m_filePath, EntryLine(StartedEntry(facts)), reason);
    if (!m_started)
        error = QStringLiteral("Kan ikke skrive i overføringsjournalen «%1»: %2. Overføringen er "
                               "ikke startet, og ingenting er endret.")
                    .arg(QDir::toNativeSeparators(m_filePath), reason);
    return m_started;
}

void TransferJournal::recordStatement(const StatementResult &result)
{
    m_end.statements.append(result);
}

void TransferJournal::recordDeleteGuard(const SettingReferences &references)
{
    m_end.deleteGuard = references;
}

void TransferJournal::recordDeletedRow(const KvorraLib::RowValues &row)
{
    m_end.deletedRow = row;
}

void TransferJournal::recordFailure(const QString &step, const QString &failureLine)
{
    m_end.failedStep = step;
    m_end.failure = failureLine;
}

void TransferJournal::recordReadBack(const ReadBack &readBack)
{
    m_end.readBack = readBack;
}

bool TransferJournal::recordMove(QString &error)
{
    return AppendDurably(m_filePath, EntryLine(MovedEntry(m_end.transferId, m_end.statements)),
                         error);
}

void TransferJournal::recordOutcome(Journal::Outcome outcome)
{
    m_end.outcome = outcome;
}

bool TransferJournal::end(QString &error)
{
    if (!m_started)
        return true;
    QString reason;
    if (AppendDurably(m_filePath, EntryLine(EndedEntry(m_end)), reason))
        return true;
    error = QStringLiteral("resultatet kunne ikke føres i overføringsjournalen «%1»: %2. "
                           "Journalen viser derfor overføringen som uavsluttet.")
                .arg(QDir::toNativeSeparators(m_filePath), reason);
    return false;
}
