/*
 * Turns a joined TransferRecord back into its full entries and details. A record keeps only the
 * spans of its started, moved and ended lines and the LineSource they came from. Each entry is
 * therefore read again and parsed on demand, checked against the transfer id, and folded by
 * DetailsFrom into TransferDetails. TakeStarted and TakeEnded copy the fields the reader needs
 * while joining, and DetailsOfAll reads each source in one call for all of its records.
 */
#include "journal.h"

#include "entry_parse.h"
#include "recorded_values.h"

#include <QHash>
#include <QJsonArray>

namespace Journal {
namespace {

// A guard that is not an object leaves deleteGuard and guardFailure unset. A year whose fields are
// missing reads them as 0.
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

// Columns come in QJsonObject's order, which is sorted by key, not the order in which they were
// written.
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
    // Record ids are never empty, because the reader refuses such lines. An object whose transfer
    // field is missing or different therefore never matches, for example when the span now falls
    // on another transfer's line.
    return entry[QLatin1StringView("transfer")].toString() == record.transferId ? entry
                                                                                : QJsonObject();
}

// Without its "ended" entry, a transfer whose move committed apart tells that move's statements.
TransferDetails DetailsFrom(const TransferRecord &record, const QJsonObject &started,
                            const QJsonObject &moved, const QJsonObject &ended)
{
    TransferDetails details;
    // Only lines the record had count here. An entry it never had, such as a missing ended entry,
    // is not counted as changed.
    details.linesChanged = (record.hasStart() && started.isEmpty()) ||
                           (record.hasMove() && moved.isEmpty()) ||
                           (record.hasEnd() && ended.isEmpty());
    details.program = started[QLatin1StringView("program")].toString();
    details.version = started[QLatin1StringView("version")].toString();
    details.backend = started[QLatin1StringView("backend")].toString();
    details.location = started[QLatin1StringView("location")].toString();
    details.deleteSource = started[QLatin1StringView("deleteSource")].toBool();
    details.statements = StatementsOf(record.hasEnd() ? ended : moved);
    // Without an ended entry, ended is empty and every lookup in it gives an undefined value, so
    // the guard, outcome, failure, readBack and deletedRow stay empty.
    TakeGuard(ended[QLatin1StringView("deleteGuard")], details);
    details.recordedOutcome = ended[QLatin1StringView("outcome")].toString();
    details.failedStep = ended[QLatin1StringView("failedStep")].toString();
    details.failure = ended[QLatin1StringView("failure")].toString();
    if (const QJsonValue readBack = ended[QLatin1StringView("readBack")]; readBack.isObject())
        details.readBack = readBack.toObject();
    if (const QJsonValue row = ended[QLatin1StringView("deletedRow")]; row.isObject())
        details.deletedRow = RowOf(row.toObject());
    return details;
}

} // namespace

void TakeStarted(const EntryFields &entry, TransferRecord &record)
{
    // Assigns only the StartFields base part of the record; the record's other members stay as
    // they are.
    static_cast<StartFields &>(record) = entry.started;
}

void TakeEnded(const EntryFields &entry, TransferRecord &record)
{
    record.endOutcome = OutcomeOfEnded(entry.outcome);
}

QJsonObject TransferRecord::startedEntry() const
{
    // Each call reads its one span again. A record without a line source gives an empty entry.
    return lines ? EntryOf(lines->read({startedLine}).first(), *this) : QJsonObject();
}

QJsonObject TransferRecord::movedEntry() const
{
    return lines ? EntryOf(lines->read({movedLine}).first(), *this) : QJsonObject();
}

QJsonObject TransferRecord::endedEntry() const
{
    return lines ? EntryOf(lines->read({endedLine}).first(), *this) : QJsonObject();
}

QDateTime TransferRecord::time() const
{
    // A record known only from a moved line has neither a started nor an ended time, so its time
    // is the default endTime.
    return hasStart() ? startTime : endTime;
}

// Rows count as moved, and the source as deleted, only once their transaction committed; a
// transfer without its "ended" entry has its move committed where the "moved" entry tells so.
MovedRows TransferRecord::movedRows() const
{
    // The source counts as deleted only when the outcome is Done and ended says the delete ran.
    const bool moved = outcome() == Outcome::Done || outcome() == Outcome::MovedSourceKept ||
                       (outcome() == Outcome::Unfinished && hasMove());
    return {ended.payrollRows, ended.invoiceRows, moved,
            outcome() == Outcome::Done && ended.sourceDeleteRan};
}

TransferDetails DetailsOf(const TransferRecord &record)
{
    return DetailsFrom(record, record.startedEntry(), record.movedEntry(), record.endedEntry());
}

// Each source is read once, for the lines of all its records.
QList<TransferDetails> DetailsOfAll(const QList<TransferRecord> &records)
{
    QList<TransferDetails> details(records.size());
    // Records are grouped by the address of their source. Records without a source fall under the
    // null key, which is skipped, so their details stay default.
    QHash<const LineSource *, QList<qsizetype>> bySource;
    for (qsizetype index = 0; index < records.size(); ++index)
        bySource[records[index].lines.get()].append(index);
    for (auto group = bySource.cbegin(); group != bySource.cend(); ++group) {
        if (!group.key())
            continue;
        QList<LineSpan> spans;
        for (const qsizetype index : group.value())
            spans << records[index].startedLine << records[index].movedLine
                  << records[index].endedLine;
        const QList<QByteArray> lines = group.key()->read(spans);
        for (qsizetype at = 0; at < group.value().size(); ++at) {
            const TransferRecord &record = records[group.value()[at]];
            details[group.value()[at]] =
                DetailsFrom(record, EntryOf(lines[3 * at], record),
                            EntryOf(lines[3 * at + 1], record), EntryOf(lines[3 * at + 2], record));
        }
    }
    return details;
}

} // namespace Journal
