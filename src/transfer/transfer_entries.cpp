/*
 * Builds the JSON objects that the transfer journal appends and turns each into one line of text.
 * EntryHead gives every entry its kind, the transfer id and the time it was built; StartedEntry,
 * MovedEntry and EndedEntry then add their own facts, and EntryLine writes the result. Empty texts
 * are recorded as JSON null through TextOrNull. The ended entry always carries the same keys, with
 * null where nothing was recorded.
 */
#include "transfer_entries.h"

#include "build_info.h"
#include "os_user.h"
#include "recorded_values.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSysInfo>

namespace {

QJsonValue TextOrNull(const QString &text)
{
    // Only an empty text becomes null; any other text, however short, is kept as a string.
    return text.isEmpty() ? QJsonValue() : QJsonValue(text);
}

QJsonObject EntryHead(const char *kind, const QString &transferId)
{
    // The time is UTC with milliseconds, taken when the entry is built rather than when the step
    // it records ran.
    return {{QStringLiteral("entry"), QLatin1String(kind)},
            {QStringLiteral("transfer"), transferId},
            {QStringLiteral("time"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)}};
}

QJsonObject SettingObject(const ShownSetting &setting)
{
    return {{QStringLiteral("id"), setting.id},
            {QStringLiteral("description"), setting.description}};
}

QJsonObject StatementObject(const StatementResult &result)
{
    QJsonObject object{{QStringLiteral("sql"), result.statement}};
    // A statement gets either "failure" or "rowsChanged", never both, and a failure wins when both
    // are set. "rowsChanged" is null when the result holds no count.
    if (result.failure)
        object.insert(QStringLiteral("failure"), *result.failure);
    else
        object.insert(QStringLiteral("rowsChanged"),
                      result.rowsChanged ? QJsonValue(*result.rowsChanged) : QJsonValue());
    return object;
}

// Per year the transactions that still referred to the source, and why the count stopped short.
QJsonObject GuardObject(const SettingReferences &references)
{
    // The years appear in the order the references list them, and "failure" is null when the count
    // did not stop short.
    QJsonArray years;
    for (const YearReferences &year : references.years)
        years.append(QJsonObject{{QStringLiteral("year"), year.year},
                                 {QStringLiteral("payroll"), year.payroll},
                                 {QStringLiteral("invoice"), year.invoice}});
    return {{QStringLiteral("years"), years},
            {QStringLiteral("failure"), TextOrNull(references.failure)}};
}

QJsonArray StatementsArray(const QList<StatementResult> &results)
{
    QJsonArray statements;
    for (const StatementResult &result : results)
        statements.append(StatementObject(result));
    return statements;
}

QJsonValue ReadBackValue(const std::optional<ReadBack> &readBack)
{
    // There are three cases: nothing read gives null, a read that failed gives only its failure,
    // and a read that succeeded gives the source's two counts and whether it exists.
    if (!readBack)
        return QJsonValue();
    if (!readBack->read())
        return QJsonObject{{QStringLiteral("failure"), readBack->failure}};
    return QJsonObject{{QStringLiteral("sourcePayroll"), readBack->sourcePayroll},
                       {QStringLiteral("sourceInvoice"), readBack->sourceInvoice},
                       {QStringLiteral("sourceExists"), readBack->sourceExists}};
}

QJsonObject RowObject(const KvorraLib::RowValues &row)
{
    QJsonObject object;
    // Each column becomes a key converted by Journal::RecordedValue. Because QJsonObject::insert
    // replaces, a repeated column name keeps only its last value.
    for (const auto &[column, value] : row)
        object.insert(column, Journal::RecordedValue(value));
    return object;
}

} // namespace

QJsonObject StartedEntry(const TransferStart &start)
{
    QJsonObject entry = EntryHead("started", start.transferId);
    // The user, machine and version are null when empty, but the program name is always written as
    // a string, even an empty one.
    entry.insert(QStringLiteral("user"), TextOrNull(OperatingSystemUser()));
    entry.insert(QStringLiteral("machine"), TextOrNull(QSysInfo::machineHostName()));
    entry.insert(QStringLiteral("program"), QCoreApplication::applicationName());
    entry.insert(QStringLiteral("version"), TextOrNull(QString::fromUtf8(BuildInfo::version)));
    entry.insert(QStringLiteral("backend"), TextOrNull(start.location.backend));
    entry.insert(QStringLiteral("location"), TextOrNull(start.location.place));
    entry.insert(QStringLiteral("client"), start.clientNumber);
    entry.insert(QStringLiteral("year"), start.year);
    entry.insert(QStringLiteral("from"), SettingObject(start.from));
    entry.insert(QStringLiteral("to"), SettingObject(start.to));
    entry.insert(QStringLiteral("deleteSource"), start.deleteSource);
    return entry;
}

QJsonObject MovedEntry(const QString &transferId, const QList<StatementResult> &statements)
{
    QJsonObject entry = EntryHead("moved", transferId);
    entry.insert(QStringLiteral("statements"), StatementsArray(statements));
    return entry;
}

QJsonObject EndedEntry(const TransferEnd &end)
{
    QJsonObject entry = EntryHead("ended", end.transferId);
    entry.insert(QStringLiteral("statements"), StatementsArray(end.statements));
    // These keys are written as null when the transfer never counted or deleted, so every ended
    // entry has the same shape.
    entry.insert(QStringLiteral("deleteGuard"),
                 end.deleteGuard ? GuardObject(*end.deleteGuard) : QJsonValue());
    entry.insert(QStringLiteral("deletedRow"),
                 end.deletedRow ? RowObject(*end.deletedRow) : QJsonValue());
    entry.insert(QStringLiteral("outcome"), Journal::RecordedOutcome(end.outcome));
    entry.insert(QStringLiteral("failedStep"), TextOrNull(end.failedStep));
    entry.insert(QStringLiteral("failure"), TextOrNull(end.failure));
    entry.insert(QStringLiteral("readBack"), ReadBackValue(end.readBack));
    return entry;
}

QByteArray EntryLine(const QJsonObject &entry)
{
    // Compact output escapes any line break inside a string, so the single trailing '\n' keeps one
    // entry per line.
    return QJsonDocument(entry).toJson(QJsonDocument::Compact) + '\n';
}
