#include "journal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

namespace Journal {
namespace {

QDateTime TimeOf(const QJsonObject &entry)
{
    QDateTime time = QDateTime::fromString(entry[u"time"].toString(), Qt::ISODateWithMs);
    return time.toUTC();
}

Setting SettingOf(const QJsonValue &value)
{
    const QJsonObject object = value.toObject();
    return {object[u"id"].toInt(), object[u"description"].toString()};
}

void TakeStart(const QJsonObject &entry, TransferRecord &record)
{
    record.hasStart = true;
    record.startTime = TimeOf(entry);
    record.user = entry[u"user"].toString();
    record.machine = entry[u"machine"].toString();
    record.program = entry[u"program"].toString();
    record.version = entry[u"version"].toString();
    record.backend = entry[u"backend"].toString();
    record.location = entry[u"location"].toString();
    record.client = entry[u"client"].toInt();
    record.year = entry[u"year"].toInt();
    record.from = SettingOf(entry[u"from"]);
    record.to = SettingOf(entry[u"to"]);
    record.deleteSource = entry[u"deleteSource"].toBool();
}

Statement StatementOf(const QJsonObject &object)
{
    Statement statement{object[u"sql"].toString(), std::nullopt, object[u"failure"].toString()};
    if (const QJsonValue rows = object[u"rowsChanged"]; rows.isDouble())
        statement.rowsChanged = rows.toInteger();
    return statement;
}

void TakeEnd(const QJsonObject &entry, TransferRecord &record)
{
    record.hasEnd = true;
    record.endTime = TimeOf(entry);
    for (const QJsonValue statement : entry[u"statements"].toArray())
        record.statements.append(StatementOf(statement.toObject()));
    if (const QJsonValue guard = entry[u"deleteGuard"]; guard.isObject()) {
        QList<GuardYear> years;
        for (const QJsonValue year : guard[u"years"].toArray())
            years.append({year[u"year"].toInt(), year[u"payroll"].toInteger(),
                          year[u"invoice"].toInteger()});
        record.deleteGuard = years;
        record.guardFailure = guard[u"failure"].toString();
    }
    record.recordedOutcome = entry[u"outcome"].toString();
    record.failedStep = entry[u"failedStep"].toString();
    record.failure = entry[u"failure"].toString();
    if (const QJsonValue row = entry[u"deletedRow"]; row.isObject())
        record.deletedRow = row.toObject();
}

// Why a parsed line is no entry this reader can join; empty when it is one.
QString EntryProblem(const QJsonObject &entry)
{
    const QString kind = entry[u"entry"].toString();
    if (kind != u"started" && kind != u"ended")
        return QStringLiteral("ukjent eller manglende \"entry\"");
    if (entry[u"transfer"].toString().isEmpty())
        return QStringLiteral("mangler \"transfer\"");
    if (!TimeOf(entry).isValid())
        return QStringLiteral("mangler gyldig \"time\"");
    return {};
}

// Joins the entries of one file; the two entries of a transfer are in the same file.
class FileReader
{
public:
    FileReader(const QString &fileName, Contents &contents)
        : m_fileName(fileName), m_contents(contents)
    {
    }

    void readLine(QByteArrayView line, qint64 lineNumber)
    {
        if (line.endsWith('\r'))
            line.chop(1);
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(line.toByteArray(), &error);
        if (error.error != QJsonParseError::NoError || !document.isObject())
            return damaged(line, lineNumber,
                           error.error != QJsonParseError::NoError
                               ? QStringLiteral("ikke gyldig JSON (%1)").arg(error.errorString())
                               : QStringLiteral("ikke et JSON-objekt"));
        const QJsonObject entry = document.object();
        if (const QString problem = EntryProblem(entry); !problem.isEmpty())
            return damaged(line, lineNumber, problem);
        const bool started = entry[u"entry"].toString() == u"started";
        TransferRecord &record = recordOf(entry[u"transfer"].toString(), lineNumber);
        if (started ? record.hasStart : record.hasEnd)
            return damaged(line, lineNumber,
                           QStringLiteral("overføringen har allerede en slik linje"));
        if (started) {
            record.lineNumber = lineNumber;
            TakeStart(entry, record);
        } else {
            TakeEnd(entry, record);
        }
    }

    void finish()
    {
        for (TransferRecord &record : m_records)
            m_contents.transfers.append(std::move(record));
    }

private:
    void damaged(QByteArrayView line, qint64 lineNumber, const QString &reason)
    {
        m_contents.damaged.append({m_fileName, lineNumber, QString::fromUtf8(line), reason});
    }

    TransferRecord &recordOf(const QString &transferId, qint64 lineNumber)
    {
        const auto found = m_indexById.constFind(transferId);
        if (found != m_indexById.cend())
            return m_records[*found];
        m_indexById.insert(transferId, m_records.size());
        TransferRecord &record = m_records.emplace_back();
        record.transferId = transferId;
        record.file = m_fileName;
        record.lineNumber = lineNumber;
        return record;
    }

    QString m_fileName;
    Contents &m_contents;
    QList<TransferRecord> m_records;
    QHash<QString, qsizetype> m_indexById;
};

void SortNewestFirst(QList<TransferRecord> &transfers)
{
    std::stable_sort(transfers.begin(), transfers.end(),
                     [](const TransferRecord &a, const TransferRecord &b) {
                         const QDateTime aTime = a.time(), bTime = b.time();
                         if (aTime != bTime)
                             return aTime > bTime;
                         if (a.file != b.file)
                             return a.file < b.file;
                         return a.lineNumber > b.lineNumber;
                     });
}

} // namespace

QStringList JournalFiles(const QString &path)
{
    const QFileInfo info(path);
    if (info.isFile())
        return {info.absoluteFilePath()};
    QStringList files;
    const QDir folder(path);
    for (const QString &name :
         folder.entryList({QStringLiteral("*.jsonl")}, QDir::Files, QDir::Name))
        files.append(folder.absoluteFilePath(name));
    return files;
}

void ReadJournalBytes(const QByteArray &bytes, const QString &fileName, Contents &contents)
{
    FileReader reader(fileName, contents);
    qint64 lineNumber = 0;
    qsizetype begin = 0;
    while (begin < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', begin);
        if (end < 0)
            end = bytes.size();
        reader.readLine(QByteArrayView(bytes).sliced(begin, end - begin), ++lineNumber);
        begin = end + 1;
    }
    reader.finish();
}

Contents ReadJournal(const QString &path, const Progress &progress, const std::atomic_bool *cancel)
{
    Contents contents;
    if (!QFileInfo::exists(path)) {
        contents.missing = true;
        return contents;
    }
    const QStringList files = JournalFiles(path);
    contents.empty = files.isEmpty();
    for (qsizetype index = 0; index < files.size(); ++index) {
        if (cancel && *cancel)
            break;
        QFile file(files[index]);
        if (file.open(QIODevice::ReadOnly))
            ReadJournalBytes(file.readAll(), files[index], contents);
        else
            contents.unreadableFiles.append(QStringLiteral("%1: %2").arg(
                QDir::toNativeSeparators(files[index]), file.errorString()));
        if (progress)
            progress(int(index + 1), int(files.size()));
    }
    SortNewestFirst(contents.transfers);
    return contents;
}

} // namespace Journal
