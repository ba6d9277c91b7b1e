#include "journal.h"

#include "entry_fields.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace Journal {
namespace {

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

// The entry read again from its line; the line parsed when the journal was read.
QJsonObject EntryAt(const QByteArray &bytes, LineSpan line)
{
    if (line.size == 0)
        return {};
    return QJsonDocument::fromJson(QByteArray::fromRawData(bytes.constData() + line.at, line.size))
        .object();
}

} // namespace

void TakeStarted(const EntryFields &entry, TransferRecord &record)
{
    static_cast<StartFields &>(record) = entry.started;
}

void TakeEnded(const EntryFields &entry, TransferRecord &record)
{
    record.endOutcome = OutcomeOfEnded(entry.outcome);
}

QJsonObject TransferRecord::startedEntry() const
{
    return EntryAt(fileBytes, startedLine);
}

QJsonObject TransferRecord::movedEntry() const
{
    return EntryAt(fileBytes, movedLine);
}

QJsonObject TransferRecord::endedEntry() const
{
    return EntryAt(fileBytes, endedLine);
}

QDateTime TransferRecord::time() const
{
    return hasStart() ? startTime : endTime;
}

// Without its "ended" entry, a transfer whose move committed apart still tells that move.
MovedRows TransferRecord::movedRows() const
{
    const QJsonObject ended = endedEntry();
    const QList<Statement> statements = StatementsOf(hasEnd() ? ended : movedEntry());
    const bool moved = outcome() == Outcome::Done || outcome() == Outcome::MovedSourceKept ||
                       (outcome() == Outcome::Unfinished && hasMove());
    const bool deleted =
        outcome() == Outcome::Done &&
        (ended[QLatin1StringView("deletedRow")].isObject() ||
         std::any_of(statements.cbegin(), statements.cend(), [](const Statement &statement) {
             return statement.sql.startsWith(u"DELETE FROM t..Payroll") &&
                    statement.failure.isEmpty() && statement.rowsChanged.value_or(1) > 0;
         }));
    return {RowsOf(statements, u"TransPayroll"), RowsOf(statements, u"TransInvoice"), moved,
            deleted};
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
    details.statements = StatementsOf(record.hasEnd() ? ended : record.movedEntry());
    TakeGuard(ended[QLatin1StringView("deleteGuard")], details);
    details.recordedOutcome = ended[QLatin1StringView("outcome")].toString();
    details.failedStep = ended[QLatin1StringView("failedStep")].toString();
    details.failure = ended[QLatin1StringView("failure")].toString();
    if (const QJsonValue row = ended[QLatin1StringView("deletedRow")]; row.isObject())
        details.deletedRow = row.toObject();
    return details;
}

} // namespace Journal
