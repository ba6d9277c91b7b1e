#include "transfer_command.h"

#include "guarded_call.h"
#include "reference_count.h"
#include "setting_lookup.h"
#include "setting_row.h"
#include "undescribed_settings.h"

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
QString OutcomeLead(TransferCommand::Outcome outcome)
{
    switch (outcome) {
    case TransferCommand::Outcome::RolledBack:
        return QStringLiteral("Overføringen feilet og ble rullet tilbake, så ingenting er endret, "
                              "men ");
    case TransferCommand::Outcome::Refused:
        return QStringLiteral("Overføringen ble avvist, så ingenting er endret, men ");
    case TransferCommand::Outcome::Committed:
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
    return rolledBack ? failure + QStringLiteral("\n\n") + RolledBackText : failure;
}

QStringList TransferResult::failureLines() const
{
    QStringList lines{QStringLiteral("FEIL - ") + failure};
    if (rolledBack)
        lines.append(RolledBackText);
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
    if (!start())
        return m_result;
    if ((!m_request.move || moveTransactions()) && (!m_request.deleteSource || deleteSource()) &&
        commit()) {
        finish(Outcome::Committed);
        appendLine(EndLine);
    }
    return m_result;
}

// The journal holds the transfer's start before the transaction begins; the transaction then
// takes its locks before the first read.
bool TransferCommand::start()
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
    if (!m_journal->start(facts, failure)) {
        m_result.failure = failure;
        m_journal.reset();
        return false;
    }
    m_result.rolledBack = true;
    enter(QStringLiteral("begin"));
    KvorraLib::TransactionLocks locks{{m_request.from.id}, TransactionTables};
    if (m_request.move)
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
    m_transaction.reset();
    return fail(QStringLiteral("begin"), failure, lockedOut);
}

bool TransferCommand::moveTransactions()
{
    if (!settingsUnchanged())
        return false;
    const QString move = QStringLiteral(" SET GridColRef=") + QString::number(m_request.to.id) +
                         QStringLiteral(" WHERE GridColRef=") + QString::number(m_request.from.id);
    return runStatement(QStringLiteral("updatePayroll"),
                        QStringLiteral("UPDATE ty..TransPayroll") + move,
                        QStringLiteral("- Lønnstranser er oppdatert")) &&
           runStatement(QStringLiteral("updateInvoice"),
                        QStringLiteral("UPDATE ty..TransInvoice") + move,
                        QStringLiteral("- Fakturatranser er oppdatert"));
}

// Both settings looked up again inside the transaction, whose locks keep them as they are now
// until it ends: another administrator may have deleted or changed either since its lookup.
bool TransferCommand::settingsUnchanged()
{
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
        else if (!now)
            changes.append(name + QStringLiteral(" finnes ikke lenger"));
        else if (now != described)
            changes.append(name + QStringLiteral(" er endret etter at den ble slått opp"));
    };
    check(m_request.from, m_request.fromDescription, QStringLiteral("FRA gridcol"));
    check(m_request.to, m_request.toDescription, QStringLiteral("TIL gridcol"));
    if (changes.isEmpty())
        return true;
    m_result.settingsChanged = true;
    return fail(QStringLiteral("recheck"),
                QStringLiteral("Ingenting er overført: ") + changes.join(QStringLiteral("; ")) +
                    QStringLiteral(". Kontroller beskrivelsene og prøv igjen."),
                database.lockedOut());
}

// Deletes the source setting once no transaction of any year of the client refers to it; a
// setting still in use, or one whose use cannot be counted, is kept. A DELETE that removes no
// row (the setting is already gone, or its id is stored in another form) is a failure too: the
// log must not report a deletion that did not happen.
bool TransferCommand::deleteSource()
{
    const QString id = QString::number(m_request.from.id);
    if (m_request.move)
        appendLine(QStringLiteral("Sletter lønnsinnstilling/gridcol ") + id);
    enter(QStringLiteral("deleteGuard"));
    SettingReferences references;
    QString failure;
    if (!GuardedCall(
            [&] {
                references = CountReferences(m_connection, *m_transaction, m_request.year,
                                             m_request.from.id);
                return true;
            },
            &failure)) {
        references.failure = failure;
    }
    m_journal->recordDeleteGuard(references);
    if (!references.allowsDelete())
        return fail(QStringLiteral("deleteGuard"),
                    references.lockedOut ? references.failure : references.refusalText(),
                    references.lockedOut);
    // The journal keeps the whole row, so that a setting deleted by mistake can be put back.
    KvorraLib::RowValues row;
    if (!ReadSettingRow(*m_connection.db(), m_request.from.id, &row, &failure))
        return fail(QStringLiteral("delete"),
                    QStringLiteral("Lønnsinnstilling %1 kunne ikke leses før slettingen (%2), så "
                                   "den er ikke slettet.")
                        .arg(id, failure),
                    m_connection.db()->lockedOut());
    if (!runStatement(QStringLiteral("delete"),
                      QStringLiteral("DELETE FROM t..Payroll WHERE ID = ") + id,
                      QStringLiteral("- Lønnsinnstilling ") + id + QStringLiteral(" slettet"),
                      QStringLiteral("Fant ikke lønnsinnstilling ") + id +
                          QStringLiteral(", så ingenting er slettet.")))
        return false;
    m_journal->recordDeletedRow(row);
    return true;
}

// Runs one statement and logs doneLine. With a noRowText, a statement that changed no row fails
// with that text; when the database object cannot tell the count, the source must be gone.
bool TransferCommand::runStatement(const QString &step, const QString &statement,
                                   const QString &doneLine, const QString &noRowText)
{
    enter(step);
    QString failure;
    std::optional<qint64> rows;
    const bool ran = ExecuteStatement(statement, &rows, &failure);
    m_journal->recordStatement({statement, rows, ran ? std::nullopt : std::optional(failure)});
    if (!ran)
        return fail(step, failure, m_connection.db()->lockedOut());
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
    QString count;
    QString failure;
    if (!ReadValue(*m_connection.db(),
                   QStringLiteral("SELECT COUNT(*) AS it FROM t..Payroll WHERE ID = ") + id, &count,
                   &failure))
        return QStringLiteral("Det kunne ikke kontrolleres at lønnsinnstilling %1 er slettet (%2).")
            .arg(id, failure);
    if (count == QStringLiteral("0"))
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
    if (GuardedCall([&] { return m_transaction->commit(failure); }, &failure))
        return true;
    return fail(QStringLiteral("commit"), failure, m_transaction->lockedOut());
}

bool TransferCommand::fail(const QString &step, const QString &failureText, bool lockedOut)
{
    m_result.failure = lockedOut ? BusyText.arg(failureText) : failureText;
    m_journal->recordFailure(step, QStringLiteral("FEIL - ") + m_result.failure);
    QString rollbackFailure;
    if (m_transaction &&
        !GuardedCall([&] { return m_transaction->rollback(rollbackFailure); }, &rollbackFailure)) {
        // The changes were never committed: the engine drops them when the connection ends.
        m_result.failure += QStringLiteral(" Tilbakerullingen feilet også (%1); endringene blir "
                                           "forkastet når forbindelsen lukkes.")
                                .arg(rollbackFailure);
    }
    // A check that stops the transfer refuses it; every other failure rolls it back.
    const bool refused =
        !lockedOut && (step == QStringLiteral("recheck") || step == QStringLiteral("deleteGuard"));
    finish(refused ? Outcome::Refused : Outcome::RolledBack);
    return false;
}

void TransferCommand::finish(Outcome outcome)
{
    m_transaction.reset();
    m_journal->recordOutcome(outcome == Outcome::Committed);
    QString failure;
    if (!m_journal->end(failure))
        m_result.journalFailure = OutcomeLead(outcome) + failure;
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
