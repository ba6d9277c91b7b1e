#include "journal.h"

#include "entry_fields.h"
#include "recorded_values.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace Journal {
namespace {

const QString BusyPrefix = QStringLiteral("FEIL - Et annet program arbeider");
const QString RollbackFailedText = QStringLiteral("Tilbakerullingen feilet også");

Statement StatementOf(const QJsonObject &object)
{
    Statement statement{object[QLatin1StringView("sql")].toString(), std::nullopt,
                        object[QLatin1StringView("failure")].toString()};
    if (const QJsonValue rows = object[QLatin1StringView("rowsChanged")]; rows.isDouble())
        statement.rowsChanged = rows.toInteger();
    return statement;
}

QList<Statement> StatementsOf(const QJsonObject &ended)
{
    QList<Statement> statements;
    for (const QJsonValue statement : ended[QLatin1StringView("statements")].toArray())
        statements.append(StatementOf(statement.toObject()));
    return statements;
}

std::optional<qint64> RowsOf(const QList<Statement> &statements, QStringView table)
{
    for (const Statement &statement : statements)
        if (statement.sql.startsWith(u"UPDATE ty..") && statement.sql.contains(table))
            return statement.failure.isEmpty() ? statement.rowsChanged : std::nullopt;
    return std::nullopt;
}

void TakeGuard(const QJsonValue &guard, TransferDetails &details)
{
    if (!guard.isObject())
        return;
    QList<GuardYear> years;
    for (const QJsonValue year : guard[QLatin1StringView("years")].toArray())
        years.append({year[QLatin1StringView("year")].toInt(),
                      year[QLatin1StringView("payroll")].toInteger(),
                      year[QLatin1StringView("invoice")].toInteger()});
    details.deleteGuard = years;
    details.guardFailure = guard[QLatin1StringView("failure")].toString();
}

QList<std::pair<QString, QVariant>> RowOf(const QJsonObject &row)
{
    QList<std::pair<QString, QVariant>> columns;
    for (auto column = row.constBegin(); column != row.constEnd(); ++column)
        columns.append({column.key(), ValueOf(column.value())});
    return columns;
}

// The entry read again from its line; the line parsed when the journal was read.
QJsonObject EntryAt(const QByteArray &bytes, LineSpan line)
{
    if (line.size == 0)
        return {};
    return QJsonDocument::fromJson(QByteArray::fromRawData(bytes.constData() + line.at, line.size))
        .object();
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

void TakeStarted(const EntryFields &entry, TransferRecord &record)
{
    static_cast<StartFields &>(record) = entry.started;
}

// A transfer the re-check or the delete guard stopped sent no change; one kept out by another
// program's lock is an ordinary rollback, and one whose rollback failed left changes to the
// closing connection.
void TakeEnded(const EntryFields &entry, TransferRecord &record)
{
    const QString &recordedOutcome = entry.outcome;
    if (recordedOutcome == u"committed") {
        record.endOutcome = Outcome::Done;
        return;
    }
    const QString &failure = entry.failure;
    if (failure.contains(RollbackFailedText) || recordedOutcome != u"rolled back") {
        record.endOutcome = Outcome::Failed;
        return;
    }
    const QString &failedStep = entry.failedStep;
    record.endOutcome = (failedStep == u"recheck" || failedStep == u"deleteGuard") &&
                                !failure.startsWith(BusyPrefix)
                            ? Outcome::Refused
                            : Outcome::RolledBack;
}

QJsonObject TransferRecord::startedEntry() const
{
    return EntryAt(fileBytes, startedLine);
}

QJsonObject TransferRecord::endedEntry() const
{
    return EntryAt(fileBytes, endedLine);
}

QDateTime TransferRecord::time() const
{
    return hasStart() ? startTime : endTime;
}

MovedRows TransferRecord::movedRows() const
{
    const QJsonObject ended = endedEntry();
    const QList<Statement> statements = StatementsOf(ended);
    const bool deleted =
        outcome() == Outcome::Done &&
        (ended[QLatin1StringView("deletedRow")].isObject() ||
         std::any_of(statements.cbegin(), statements.cend(), [](const Statement &statement) {
             return statement.sql.startsWith(u"DELETE FROM t..Payroll") &&
                    statement.failure.isEmpty() && statement.rowsChanged.value_or(1) > 0;
         }));
    return {RowsOf(statements, u"TransPayroll"), RowsOf(statements, u"TransInvoice"), deleted};
}

TransferDetails DetailsOf(const TransferRecord &record)
{
    const QJsonObject started = record.startedEntry();
    const QJsonObject ended = record.endedEntry();
    TransferDetails details;
    details.program = started[QLatin1StringView("program")].toString();
    details.version = started[QLatin1StringView("version")].toString();
    details.backend = started[QLatin1StringView("backend")].toString();
    details.location = started[QLatin1StringView("location")].toString();
    details.deleteSource = started[QLatin1StringView("deleteSource")].toBool();
    details.statements = StatementsOf(ended);
    TakeGuard(ended[QLatin1StringView("deleteGuard")], details);
    details.recordedOutcome = ended[QLatin1StringView("outcome")].toString();
    details.failedStep = ended[QLatin1StringView("failedStep")].toString();
    details.failure = ended[QLatin1StringView("failure")].toString();
    if (const QJsonValue row = ended[QLatin1StringView("deletedRow")]; row.isObject())
        details.deletedRow = RowOf(row.toObject());
    return details;
}

} // namespace Journal
