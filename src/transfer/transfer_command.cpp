#include "transfer_command.h"

#include "guarded_call.h"
#include "reference_count.h"
#include "setting_lookup.h"
#include "setting_row.h"
#include "undescribed_settings.h"

using Journal::Outcome;

const QString RolledBackText =
    QStringLiteral("Ingenting er endret: overføringen ble rullet tilbake.");

namespace {

const QString LineBreak = QStringLiteral("\r\n");
const QString EndLine = QStringLiteral(
    "Oppdatering fullført, sjekk at dataene er riktige. Lønnsinnstilling må slettes manuelt.");
const QString BusyText =
    QStringLiteral("Et annet program arbeider med klientens data akkurat nå, så overføringen "
                   "kunne ikke vente lenger. Prøv overføringen igjen om litt. (%1)");
// The transaction tables the transfer counts and changes, in every year it touches.
const QStringList TransactionTables = {QStringLiteral("TransPayroll"),
                                       QStringLiteral("TransInvoice")};

// What became of the transfer, before the journal's clause on the entry it could not write.
QString OutcomeLead(Outcome outcome)
{
    switch (outcome) {
    case Outcome::RolledBack:
        return QStringLiteral("Overføringen feilet og ble rullet tilbake, så ingenting er endret, "
                              "men ");
    case Outcome::Refused:
        return QStringLiteral("Overføringen ble avvist, så ingenting er endret, men ");
    case Outcome::MovedSourceKept:
        return QStringLiteral("Transaksjonene er flyttet, men lønnsinnstillingen er ikke slettet, "
                              "og ");
    case Outcome::Unknown:
        return QStringLiteral("Det kunne ikke fastslås hva overføringen endret, og ");
    case Outcome::Done:
    case Outcome::Unfinished:
        break;
    }
    return QStringLiteral("Overføringen er ferdig, men ");
}

// Names the settings that were not described, so that the user sees why nothing moved.
QString SkippedMoveLine(const TransferRequest &request)
{
    const QString undescribed = UndescribedSettings(request);
    if (undescribed.isEmpty())
        return QStringLiteral("Ingen transaksjoner er flyttet.");
    return QStringLiteral("Ingen transaksjoner er flyttet: ") + undescribed +
           QStringLiteral(" er ikke beskrevet.");
}

} // namespace

QString TransferResult::failureBoxText() const
{
    return outcomeLine.isEmpty() ? failure : failure + QStringLiteral("\n\n") + outcomeLine;
}

QStringList TransferResult::failureLines() const
{
    QStringList lines{QStringLiteral("FEIL - ") + failure};
    if (!outcomeLine.isEmpty())
        lines.append(outcomeLine);
    return lines;
}

TransferCommand::TransferCommand(KvorraLib::Connection &connection, TransferRequest request)
    : m_connection(connection), m_request(std::move(request))
{
}

void TransferCommand::setStepHook(std::function<void(const QString &)> hook)
{
    m_stepHook = std::move(hook);
}

TransferResult TransferCommand::run()
{
    m_result = {};
    if (!m_request.move)
        appendLine(SkippedMoveLine(m_request));
    if (!m_request.move && !m_request.deleteSource)
        return m_result;
    if (m_request.move)
        m_result.log = QStringLiteral("Starter overføring FRA gridcol ") +
                       QString::number(m_request.from.id) + QStringLiteral(" TIL ") +
                       QString::number(m_request.to.id);
    else
        appendLine(QStringLiteral("Sletter lønnsinnstilling/gridcol ") +
                   QString::number(m_request.from.id));
    if (!startJournal())
        return m_result;
    if (!m_request.move)
        runWork(Work::Delete);
    else if (!m_request.deleteSource)
        runWork(Work::Move);
    else if (oneCommitForAll())
        runWork(Work::MoveAndDelete);
    else if (runWork(Work::MoveCheckingGuard) && recordMove())
        runWork(Work::Delete);
    finish();
    if (m_result.failure.isEmpty())
        appendLine(EndLine);
    return m_result;
}

// The journal holds the transfer's start before its first transaction begins.
bool TransferCommand::startJournal()
{
    TransferStart facts;
    facts.location = m_connection.location();
    facts.clientNumber = m_request.clientNumber;
    facts.year = m_request.year;
    facts.from = m_request.from;
    facts.to = m_request.to;
    facts.deleteSource = m_request.deleteSource;
    m_journal.emplace(m_request.journalFile);
    QString failure;
    if (m_journal->start(facts, failure))
        return true;
    m_result.failure = failure;
    m_journal.reset();
    return false;
}

bool TransferCommand::oneCommitForAll()
{
    bool atOnce = true;
    QString ignored;
    GuardedCall(
        [&] {
            atOnce = m_connection.transaction()->commitsEveryDatabaseAtOnce();
            return true;
        },
        &ignored);
    return atOnce;
}

bool TransferCommand::runWork(Work work)
{
    m_work = work;
    m_payrollMoved = 0;
    m_invoiceMoved = 0;
    return begin() && (!moves(work) || moveTransactions()) &&
           (work != Work::Delete || settingsUnchanged(false)) &&
           (!countsReferences(work) || countReferences()) && (!deletes(work) || deleteSource()) &&
           commit();
}

// A transaction that counts the source's use holds every year of the client from its begin, in
// the one order of all locks; the years are listed just before. A list that cannot be had leaves
// the guard to refuse the delete.
bool TransferCommand::begin()
{
    enter(QStringLiteral("begin"));
    QString failure;
    m_otherYears.clear();
    m_yearsUnlisted.clear();
    if (countsReferences(m_work) &&
        !GuardedCall([&] { return m_connection.otherYears(m_otherYears, failure); }, &failure)) {
        m_otherYears.clear();
        m_yearsUnlisted = failure;
    }
    KvorraLib::TransactionLocks locks{{m_request.from.id}, TransactionTables, m_otherYears};
    if (moves(m_work))
        locks.payrollIds.append(m_request.to.id);
    const bool begun = GuardedCall(
        [&] {
            m_transaction = m_connection.transaction();
            return m_transaction->begin(locks, failure);
        },
        &failure);
    if (begun)
        return true;
    const bool lockedOut = m_transaction && m_transaction->lockedOut();
    const qint32 failedYear = m_transaction ? m_transaction->failedYear() : 0;
    m_transaction.reset();
    if (failedYear == 0 || lockedOut)
        return fail(QStringLiteral("begin"), failure, lockedOut);
    // A year that cannot be held cannot be counted either: the guard refuses the delete.
    announceDelete();
    m_references = {};
    m_references.settingId = m_request.from.id;
    m_references.failure = failure;
    m_references.failedYear = failedYear;
    return guardAllows();
}

bool TransferCommand::moveTransactions()
{
    if (!settingsUnchanged(true))
        return false;
    const QString move = QStringLiteral(" SET GridColRef=") + QString::number(m_request.to.id) +
                         QStringLiteral(" WHERE GridColRef=") + QString::number(m_request.from.id);
    enter(QStringLiteral("updatePayroll"));
    if (!runStatement(QStringLiteral("updatePayroll"),
                      QStringLiteral("UPDATE ty..TransPayroll") + move,
                      QStringLiteral("- Lønnstranser er oppdatert"), &m_payrollMoved))
        return false;
    enter(QStringLiteral("updateInvoice"));
    return runStatement(QStringLiteral("updateInvoice"),
                        QStringLiteral("UPDATE ty..TransInvoice") + move,
                        QStringLiteral("- Fakturatranser er oppdatert"), &m_invoiceMoved);
}

// The settings looked up again inside the transaction, whose locks keep them as they are now
// until it ends: another administrator may have deleted or changed either since its lookup. The
// source alone before a delete of its own; a source never looked up (a small id) has no
// description to compare.
bool TransferCommand::settingsUnchanged(bool withTarget)
{
    if (!withTarget && m_request.from.id <= LargestUnlookedSettingId)
        return true;
    enter(QStringLiteral("recheck"));
    KvorraLib::Database &database = *m_connection.db();
    QStringList changes;
    const auto check = [&](const ShownSetting &setting,
                           const std::optional<SettingDescription> &described,
                           const QString &side) {
        const QString name = QStringLiteral("lønnsinnstilling %1 (%2)").arg(setting.id).arg(side);
        std::optional<SettingDescription> now;
        QString failure;
        if (!DescribeSetting(database, setting.id, &now, &failure))
            changes.append(name + QStringLiteral(" kunne ikke kontrolleres på nytt (") + failure +
                           u')');
        else if (now == described)
            return;
        else if (!now)
            changes.append(name + QStringLiteral(" finnes ikke lenger"));
        else
            changes.append(name + QStringLiteral(" er endret etter at den ble slått opp"));
    };
    check(m_request.from, m_request.fromDescription, QStringLiteral("FRA gridcol"));
    if (withTarget)
        check(m_request.to, m_request.toDescription, QStringLiteral("TIL gridcol"));
    if (changes.isEmpty())
        return true;
    m_result.settingsChanged = true;
    const QString what = withTarget ? QStringLiteral("Ingenting er overført: ")
                                    : QStringLiteral("Ingenting er slettet: ");
    return fail(QStringLiteral("recheck"),
                what + changes.join(QStringLiteral("; ")) +
                    QStringLiteral(". Kontroller beskrivelsene og prøv igjen."),
                database.lockedOut());
}

// The source setting is deleted only once no transaction of any year of the client refers to it;
// a setting still in use, or one whose use cannot be counted, is kept.
bool TransferCommand::countReferences()
{
    announceDelete();
    enter(QStringLiteral("deleteGuard"));
    m_references = CountReferences(m_connection, m_request.year, m_otherYears, m_request.from.id);
    if (!m_yearsUnlisted.isEmpty() && m_references.failure.isEmpty())
        NoteYearsUnlisted(m_references, m_yearsUnlisted);
    return guardAllows();
}

bool TransferCommand::guardAllows()
{
    m_journal->recordDeleteGuard(m_references);
    if (m_references.allowsDelete())
        return true;
    return fail(QStringLiteral("deleteGuard"),
                m_references.lockedOut ? m_references.failure : m_references.refusalText(),
                m_references.lockedOut);
}

// The log tells that the delete begins as its guard does, once; without a move it said so first.
void TransferCommand::announceDelete()
{
    if (!m_request.move || m_deleteAnnounced)
        return;
    m_deleteAnnounced = true;
    appendLine(QStringLiteral("Sletter lønnsinnstilling/gridcol ") +
               QString::number(m_request.from.id));
}

// A year made after the years were listed (a file or schema another program created) has not
// been held or counted: it is, before the DELETE.
bool TransferCommand::countNewYears()
{
    QList<qint32> years;
    QString failure;
    if (!GuardedCall([&] { return m_connection.otherYears(years, failure); }, &failure)) {
        NoteYearsUnlisted(m_references, failure);
        return guardAllows();
    }
    for (const qint32 year : std::as_const(years)) {
        if (m_otherYears.contains(year))
            continue;
        if (!GuardedCall([&] { return m_transaction->holdOtherYear(year, failure); }, &failure)) {
            m_references.failure = failure;
            m_references.failedYear = year;
            m_references.lockedOut = m_transaction->lockedOut();
            return guardAllows();
        }
        m_otherYears.append(year);
        if (!CountOtherYear(m_connection, year, m_references))
            break;
    }
    return guardAllows();
}

// A DELETE that removes no row (the setting is already gone, or its id is stored in another form)
// is a failure too: the log must not report a deletion that did not happen.
bool TransferCommand::deleteSource()
{
    const QString id = QString::number(m_request.from.id);
    // The journal keeps the whole row, so that a setting deleted by mistake can be put back.
    KvorraLib::RowValues row;
    QString failure;
    if (!ReadSettingRow(*m_connection.db(), m_request.from.id, &row, &failure))
        return fail(QStringLiteral("delete"),
                    QStringLiteral("Lønnsinnstilling %1 kunne ikke leses før slettingen (%2), så "
                                   "den er ikke slettet.")
                        .arg(id, failure),
                    m_connection.db()->lockedOut());
    enter(QStringLiteral("delete"));
    if (!countNewYears())
        return false;
    if (!runStatement(
            QStringLiteral("delete"), QStringLiteral("DELETE FROM t..Payroll WHERE ID = ") + id,
            QStringLiteral("- Lønnsinnstilling ") + id + QStringLiteral(" slettet"), nullptr,
            QStringLiteral("Fant ikke lønnsinnstilling ") + id +
                QStringLiteral(", så ingenting er slettet.")))
        return false;
    m_journal->recordDeletedRow(row);
    return true;
}

// Runs one statement of step and logs doneLine; the rows it changed go to *changed when asked for.
// With a noRowText, a statement that changed no row fails with that text; when the database object
// cannot tell the count, the source must be gone.
bool TransferCommand::runStatement(const QString &step, const QString &statement,
                                   const QString &doneLine, qint64 *changed,
                                   const QString &noRowText)
{
    QString failure;
    std::optional<qint64> rows;
    const bool ran = ExecuteStatement(statement, &rows, &failure);
    m_journal->recordStatement({statement, rows, ran ? std::nullopt : std::optional(failure)});
    if (!ran)
        return fail(step, failure, m_connection.db()->lockedOut());
    if (changed)
        *changed = rows.value_or(0);
    if (!noRowText.isEmpty()) {
        const QString refusal = rows ? (*rows == 0 ? noRowText : QString()) : sourceStillThere();
        if (!refusal.isEmpty())
            return fail(step, refusal);
    }
    appendLine(doneLine);
    return true;
}

// Why the DELETE that gave no row count did not delete the source, read inside the transaction;
// empty when the setting is gone.
QString TransferCommand::sourceStillThere()
{
    const QString id = QString::number(m_request.from.id);
    qint64 count = 0;
    QString failure;
    if (!CountSetting(*m_connection.db(), m_request.from.id, &count, &failure))
        return QStringLiteral("Det kunne ikke kontrolleres at lønnsinnstilling %1 er slettet (%2).")
            .arg(id, failure);
    if (count == 0)
        return QString();
    return QStringLiteral("Lønnsinnstilling %1 finnes fortsatt etter slettingen, så ingenting er "
                          "slettet.")
        .arg(id);
}

bool TransferCommand::ExecuteStatement(const QString &statement, std::optional<qint64> *rows,
                                       QString *failure)
{
    KvorraLib::Database &database = *m_connection.db();
    return GuardedCall(
        [&] {
            QString strSql = statement;
            if (!database.execute(strSql)) {
                *failure = database.m_error();
                return false;
            }
            if (const qint64 changed = database.rowsChanged(); changed >= 0)
                *rows = changed;
            return true;
        },
        failure);
}

bool TransferCommand::commit()
{
    enter(QStringLiteral("commit"));
    QString failure;
    if (!GuardedCall([&] { return m_transaction->commit(failure); }, &failure))
        return fail(QStringLiteral("commit"), failure, m_transaction->lockedOut());
    m_transaction.reset();
    if (moves(m_work))
        m_moved = true;
    if (deletes(m_work))
        m_deleted = true;
    return true;
}

// The delete does not begin until the journal holds that the move committed.
bool TransferCommand::recordMove()
{
    QString reason;
    if (m_journal->recordMove(reason))
        return true;
    m_result.failure = QStringLiteral("Overføringsjournalen «%1» kunne ikke føre at transaksjonene "
                                      "er flyttet (%2), så slettingen er ikke startet.")
                           .arg(m_request.journalFile, reason);
    m_journal->recordFailure(QStringLiteral("journal"),
                             QStringLiteral("FEIL - ") + m_result.failure);
    return false;
}

// A commit that failed, or a rollback that did, leaves what the databases hold to be read again.
bool TransferCommand::fail(const QString &step, const QString &failureText, bool lockedOut)
{
    m_result.failure = lockedOut ? BusyText.arg(failureText) : failureText;
    m_journal->recordFailure(step, QStringLiteral("FEIL - ") + m_result.failure);
    // A check that stops the transfer refuses it; every other failure rolls it back.
    m_refused =
        !lockedOut && (step == QStringLiteral("recheck") || step == QStringLiteral("deleteGuard"));
    QString rollbackFailure;
    const bool rolledBack =
        !m_transaction ||
        GuardedCall([&] { return m_transaction->rollback(rollbackFailure); }, &rollbackFailure);
    m_transaction.reset();
    if (!rolledBack)
        m_result.failure +=
            QStringLiteral(" Tilbakerullingen feilet også (%1).").arg(rollbackFailure);
    if (step == QStringLiteral("commit") || !rolledBack)
        takeReadBack();
    return false;
}

// The move counts as undone only while at least as many rows as it moved still refer to the
// source, and as done once none does; anything between, another program changed since.
void TransferCommand::takeReadBack()
{
    m_readBack = ReadBackTransfer(m_connection, m_request.year, m_request.from.id, m_request.to.id,
                                  TransactionTables);
    m_journal->recordReadBack(*m_readBack);
    if (!m_readBack->read()) {
        if (moves(m_work))
            m_moved.reset();
        if (deletes(m_work))
            m_deleted.reset();
        return;
    }
    const bool deleted = !m_readBack->sourceExists;
    if (deletes(m_work))
        m_deleted = deleted;
    if (!moves(m_work))
        return;
    const ReadBack &found = *m_readBack;
    if (m_payrollMoved + m_invoiceMoved == 0)
        m_moved = deletes(m_work) && deleted;
    else if (found.sourcePayroll == 0 && found.sourceInvoice == 0)
        m_moved = true;
    else if (found.sourcePayroll >= m_payrollMoved && found.sourceInvoice >= m_invoiceMoved)
        m_moved = false;
    else
        m_moved.reset();
}

Outcome TransferCommand::outcome() const
{
    if (!m_moved || !m_deleted)
        return Outcome::Unknown;
    if (m_result.failure.isEmpty())
        return Outcome::Done;
    if (!*m_moved && !*m_deleted)
        return m_refused ? Outcome::Refused : Outcome::RolledBack;
    const bool moveDone = !m_request.move || *m_moved;
    const bool deleteDone = !m_request.deleteSource || *m_deleted;
    if (moveDone && deleteDone)
        return Outcome::Done;
    if (*m_moved && !*m_deleted)
        return Outcome::MovedSourceKept;
    return Outcome::Unknown;
}

QString TransferCommand::outcomeLine(Outcome outcome) const
{
    const QString from = QString::number(m_request.from.id);
    const QString to = QString::number(m_request.to.id);
    switch (outcome) {
    case Outcome::Done:
        return QStringLiteral("Databasen viser likevel at overføringen er fullført.");
    case Outcome::RolledBack:
    case Outcome::Refused:
        return RolledBackText;
    case Outcome::MovedSourceKept:
        return QStringLiteral("Transaksjonene er flyttet til lønnsinnstilling %1, men "
                              "lønnsinnstilling %2 er ikke slettet.")
            .arg(to, from);
    case Outcome::Unknown:
    case Outcome::Unfinished:
        break;
    }
    return QStringLiteral("Det kunne ikke fastslås hva databasen nå holder (%1). Kontroller "
                          "lønnsinnstilling %2 og %3 og transaksjonene som viser til dem, før "
                          "noen arbeider videre.")
        .arg(unknownReason(), from, to);
}

// Why the outcome is not known: the read that failed, or what it found.
QString TransferCommand::unknownReason() const
{
    if (!m_readBack)
        return QStringLiteral("databasen ble ikke lest på nytt");
    if (!m_readBack->read())
        return QStringLiteral("databasen kunne ikke leses på nytt: ") + m_readBack->failure;
    return QStringLiteral("etter feilen viser %1 i %2 fortsatt til lønnsinnstilling %3, som "
                          "overføringen flyttet %4 fra")
        .arg(CountedTransactions(m_readBack->sourcePayroll, m_readBack->sourceInvoice),
             QString::number(m_request.year), QString::number(m_request.from.id),
             CountedTransactions(m_payrollMoved, m_invoiceMoved));
}

void TransferCommand::finish()
{
    const Outcome ended = outcome();
    m_result.outcome = ended;
    if (!m_result.failure.isEmpty())
        m_result.outcomeLine = outcomeLine(ended);
    m_journal->recordOutcome(ended);
    QString failure;
    if (!m_journal->end(failure))
        m_result.journalFailure = OutcomeLead(ended) + failure;
    m_journal.reset();
}

void TransferCommand::enter(const QString &step)
{
    if (m_stepHook)
        m_stepHook(step);
}

void TransferCommand::appendLine(const QString &line)
{
    m_result.log += LineBreak + line;
}

bool TransferCommand::moves(Work work)
{
    return work != Work::Delete;
}

bool TransferCommand::deletes(Work work)
{
    return work == Work::MoveAndDelete || work == Work::Delete;
}

bool TransferCommand::countsReferences(Work work)
{
    return work != Work::Move;
}
