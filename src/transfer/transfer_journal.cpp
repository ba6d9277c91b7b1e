/*
 * Keeps the journal of one transfer. A new id is made when the object is built, and the "started",
 * "moved" and "ended" entries go to the file through AppendDurably, with results gathered in m_end
 * in between. end writes only after start has succeeded, so an ended entry always has a started
 * one before it. The texts for the user depend on the AppendResult and say what the file is left
 * holding.
 */
#include "transfer_journal.h"

#include "durable_append.h"

#include <QDir>
#include <QUuid>

namespace {

// Shared by start and end for a partly written line; its trailing space lets the next sentence
// follow directly.
const QString DamagedLineText = QStringLiteral(
    "Linjen ble bare delvis skrevet og kunne ikke tas bort igjen; den vises som skadet. ");

// What the journal file holds of a "started" entry that could not be made durable.
QString StartLeftText(AppendResult result)
{
    // Only the two results that leave something in the file get a text of their own. Durable and
    // NotAdded fall through to the text saying the journal has nothing.
    switch (result) {
    case AppendResult::WholeLeft:
        return QStringLiteral("Linjen kunne ikke tas bort igjen, så journalen kan vise en "
                              "uavsluttet overføring som aldri startet.");
    case AppendResult::PartLeft:
        return DamagedLineText + QStringLiteral("Journalen har ellers ingenting om den.");
    case AppendResult::Durable:
    case AppendResult::NotAdded:
        break;
    }
    return QStringLiteral("Journalen har ingenting om den.");
}

} // namespace

TransferJournal::TransferJournal(const QString &filePath) : m_filePath(filePath)
{
    // WithoutBraces gives the bare id, which is then shared by every entry of this transfer.
    m_end.transferId = QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Nothing is sent after a failed start, so the text says what the file holds of a transfer that
// never began.
bool TransferJournal::start(TransferStart facts, QString &error)
{
    // A repeated call appends no second entry, and the facts it passes are dropped.
    if (m_started)
        return true;
    // Any id the caller set is overwritten, so that the started and ended entries match.
    facts.transferId = m_end.transferId;
    QString reason;
    const AppendResult result = AppendDurably(m_filePath, EntryLine(StartedEntry(facts)), reason);
    // Only Durable counts as started. After WholeLeft the line may stand in the file, yet end()
    // will write no ended entry for it.
    m_started = result == AppendResult::Durable;
    if (!m_started)
        error = QStringLiteral("Kan ikke skrive i overføringsjournalen «%1»: %2. Overføringen er "
                               "ikke startet, og ingenting er endret. %3")
                    .arg(QDir::toNativeSeparators(m_filePath), reason, StartLeftText(result));
    return m_started;
}

void TransferJournal::recordStatement(const StatementResult &result)
{
    // Kept in the order recorded, which is the order the moved and ended entries list them.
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

// A later failure replaces both the step and its line.
void TransferJournal::recordFailure(const QString &step, const QString &failureLine)
{
    m_end.failedStep = step;
    m_end.failure = failureLine;
}

void TransferJournal::recordReadBack(const ReadBack &readBack)
{
    m_end.readBack = readBack;
}

// Whatever a failed append leaves of the entry is true: the move has committed.
bool TransferJournal::recordMove(QString &error)
{
    // The statements stay in m_end, so the ended entry repeats them along with any that follow.
    // The error here is the bare reason, not a text for the user.
    return AppendDurably(m_filePath, EntryLine(MovedEntry(m_end.transferId, m_end.statements)),
                         error) == AppendResult::Durable;
}

void TransferJournal::recordOutcome(Journal::Outcome outcome)
{
    m_end.outcome = outcome;
}

bool TransferJournal::end(QString &error)
{
    // With no started entry there is nothing to close, and true keeps the caller from reporting a
    // journal failure.
    if (!m_started)
        return true;
    QString reason;
    const AppendResult result = AppendDurably(m_filePath, EntryLine(EndedEntry(m_end)), reason);
    if (result == AppendResult::Durable)
        return true;
    const QString file = QDir::toNativeSeparators(m_filePath);
    // WholeLeft means the line is in the file but may not be on disk; PartLeft and NotAdded leave
    // the transfer unfinished, and PartLeft also adds the damaged-line text before %3's following
    // sentence.
    if (result == AppendResult::WholeLeft)
        error = QStringLiteral("resultatet i overføringsjournalen «%1» er kanskje ikke lagret på "
                               "disken: %2. Linjen kunne ikke tas bort igjen, så journalen viser "
                               "overføringen som avsluttet, men kan vise den som uavsluttet hvis "
                               "maskinen stopper før linjen er lagret.")
                    .arg(file, reason);
    else
        error =
            QStringLiteral("resultatet kunne ikke føres i overføringsjournalen «%1»: %2. %3"
                           "Journalen viser derfor overføringen som uavsluttet.")
                .arg(file, reason, result == AppendResult::PartLeft ? DamagedLineText : QString());
    return false;
}
