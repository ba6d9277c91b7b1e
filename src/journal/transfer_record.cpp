#include "journal.h"

namespace Journal {
namespace {

const QString BusyPrefix = QStringLiteral("FEIL - Et annet program arbeider");
const QString RollbackFailedText = QStringLiteral("Tilbakerullingen feilet også");

std::optional<qint64> RowsOf(const QList<Statement> &statements, QStringView table)
{
    for (const Statement &statement : statements)
        if (statement.sql.startsWith(u"UPDATE ty..") && statement.sql.contains(table))
            return statement.failure.isEmpty() ? statement.rowsChanged : std::nullopt;
    return std::nullopt;
}

} // namespace

QString OutcomeText(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Done:
        return QStringLiteral("Fullført");
    case Outcome::RolledBack:
        return QStringLiteral("Rullet tilbake");
    case Outcome::Refused:
        return QStringLiteral("Avvist");
    case Outcome::Failed:
        return QStringLiteral("Feilet");
    case Outcome::Unfinished:
        return QStringLiteral("UAVSLUTTET");
    }
    return {};
}

// A transfer the re-check or the delete guard stopped sent no change; one kept out by another
// program's lock is an ordinary rollback, and one whose rollback failed left changes to the
// closing connection.
Outcome TransferRecord::outcome() const
{
    if (!hasEnd)
        return Outcome::Unfinished;
    if (recordedOutcome == u"committed")
        return Outcome::Done;
    if (failure.contains(RollbackFailedText) || recordedOutcome != u"rolled back")
        return Outcome::Failed;
    if ((failedStep == u"recheck" || failedStep == u"deleteGuard") &&
        !failure.startsWith(BusyPrefix))
        return Outcome::Refused;
    return Outcome::RolledBack;
}

QDateTime TransferRecord::time() const
{
    return hasStart ? startTime : endTime;
}

std::optional<qint64> TransferRecord::payrollRows() const
{
    return RowsOf(statements, u"TransPayroll");
}

std::optional<qint64> TransferRecord::invoiceRows() const
{
    return RowsOf(statements, u"TransInvoice");
}

bool TransferRecord::sourceDeleted() const
{
    if (outcome() != Outcome::Done)
        return false;
    if (deletedRow)
        return true;
    return std::any_of(statements.cbegin(), statements.cend(), [](const Statement &statement) {
        return statement.sql.startsWith(u"DELETE FROM t..Payroll") && statement.failure.isEmpty() &&
               statement.rowsChanged.value_or(1) > 0;
    });
}

} // namespace Journal
