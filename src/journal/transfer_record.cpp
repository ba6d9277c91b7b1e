#include "journal.h"

#include "entry_parse.h"
#include "recorded_values.h"

#include <QHash>
#include <QJsonArray>

namespace Journal {
namespace {

const QString BusyPrefix = QStringLiteral("FEIL - Et annet program arbeider");
const QString RollbackFailedText = QStringLiteral("Tilbakerullingen feilet også");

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

// The entry read again from its line; empty when the line is missing or no longer the transfer's
// (the file was changed since it was read).
QJsonObject EntryOf(const QByteArray &line, const TransferRecord &record)
{
    if (line.isEmpty())
        return {};
    QJsonObject entry = ParsedObject(line);
    return entry[QLatin1StringView("transfer")].toString() == record.transferId ? entry
                                                                                : QJsonObject();
}

TransferDetails DetailsFrom(const TransferRecord &record, const QJsonObject &started,
                            const QJsonObject &ended)
{
    TransferDetails details;
    details.linesChanged =
        (record.hasStart() && started.isEmpty()) || (record.hasEnd() && ended.isEmpty());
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
    return lines ? EntryOf(lines->read({startedLine}).first(), *this) : QJsonObject();
}

QJsonObject TransferRecord::endedEntry() const
{
    return lines ? EntryOf(lines->read({endedLine}).first(), *this) : QJsonObject();
}

QDateTime TransferRecord::time() const
{
    return hasStart() ? startTime : endTime;
}

// Rows count as moved, and the source as deleted, only once their transaction committed.
MovedRows TransferRecord::movedRows() const
{
    return {ended.payrollRows, ended.invoiceRows,
            outcome() == Outcome::Done && ended.sourceDeleteRan};
}

TransferDetails DetailsOf(const TransferRecord &record)
{
    return DetailsFrom(record, record.startedEntry(), record.endedEntry());
}

// Each source is read once, for the lines of all its records.
QList<TransferDetails> DetailsOfAll(const QList<TransferRecord> &records)
{
    QList<TransferDetails> details(records.size());
    QHash<const LineSource *, QList<qsizetype>> bySource;
    for (qsizetype index = 0; index < records.size(); ++index)
        bySource[records[index].lines.get()].append(index);
    for (auto group = bySource.cbegin(); group != bySource.cend(); ++group) {
        if (!group.key())
            continue;
        QList<LineSpan> spans;
        for (const qsizetype index : group.value())
            spans << records[index].startedLine << records[index].endedLine;
        const QList<QByteArray> lines = group.key()->read(spans);
        for (qsizetype at = 0; at < group.value().size(); ++at) {
            const TransferRecord &record = records[group.value()[at]];
            details[group.value()[at]] = DetailsFrom(record, EntryOf(lines[2 * at], record),
                                                     EntryOf(lines[2 * at + 1], record));
        }
    }
    return details;
}

} // namespace Journal
