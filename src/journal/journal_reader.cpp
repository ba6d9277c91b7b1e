#include "journal.h"

#include "entry_fields.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>

#include <algorithm>
#include <vector>

namespace Journal {
namespace {

int Digits(QStringView text, qsizetype from, qsizetype count)
{
    int value = 0;
    for (qsizetype index = from; index < from + count; ++index) {
        const char16_t digit = text[index].unicode();
        if (digit < u'0' || digit > u'9')
            return -1;
        value = value * 10 + (digit - u'0');
    }
    return value;
}

// The time as the journal writes it, "2026-03-02T09:14:05.120Z", read field by field: QDateTime's
// own ISO parsing would take most of the time of opening a large journal. Other forms of ISO 8601
// still go through it.
QDateTime TimeOf(const QString &text)
{
    if (text.size() == 24 && text[4] == u'-' && text[7] == u'-' && text[10] == u'T' &&
        text[13] == u':' && text[16] == u':' && text[19] == u'.' && text[23] == u'Z') {
        const QDate date(Digits(text, 0, 4), Digits(text, 5, 2), Digits(text, 8, 2));
        const QTime time(Digits(text, 11, 2), Digits(text, 14, 2), Digits(text, 17, 2),
                         Digits(text, 20, 3));
        if (date.isValid() && time.isValid())
            return QDateTime(date, time, Qt::UTC);
    }
    return QDateTime::fromString(text, Qt::ISODateWithMs).toUTC();
}

// Why a parsed line is no entry this reader can join; empty when it is one.
QString EntryProblem(const QString &kind, const QString &transferId, const QDateTime &time)
{
    if (kind != u"started" && kind != u"moved" && kind != u"ended")
        return QStringLiteral("ukjent eller manglende \"entry\"");
    if (transferId.isEmpty())
        return QStringLiteral("mangler \"transfer\"");
    if (!time.isValid())
        return QStringLiteral("mangler gyldig \"time\"");
    return {};
}

// Joins the entries of one file; the two entries of a transfer are in the same file.
class FileReader
{
public:
    FileReader(const QByteArray &bytes, const QString &fileName, Contents &contents)
        : m_bytes(bytes), m_fileName(fileName), m_contents(contents)
    {
    }

    void readLine(QByteArrayView line, qint64 lineNumber)
    {
        if (line.endsWith('\r'))
            line.chop(1);
        const std::optional<EntryFields> entry = fieldsOf(line, lineNumber);
        if (!entry)
            return;
        const QString &kind = entry->kind;
        const QString &transferId = entry->transferId;
        const QDateTime time = TimeOf(entry->time);
        if (const QString problem = EntryProblem(kind, transferId, time); !problem.isEmpty())
            return damaged(line, lineNumber, problem);
        const bool started = kind == u"started";
        const bool moved = kind == u"moved";
        TransferRecord &record = recordOf(transferId, lineNumber);
        if (started ? record.hasStart() : moved ? record.hasMove() : record.hasEnd())
            return damaged(line, lineNumber,
                           QStringLiteral("overføringen har allerede en slik linje"));
        const LineSpan span{line.data() - m_bytes.constData(), line.size()};
        if (moved) {
            record.movedLine = span;
        } else if (started) {
            record.lineNumber = lineNumber;
            record.startedLine = span;
            record.startTime = time;
            TakeStarted(*entry, record);
        } else {
            record.endedLine = span;
            record.endTime = time;
            TakeEnded(*entry, record);
        }
    }

    QList<TransferRecord> takeRecords() { return std::move(m_records); }

private:
    // The line's fields: scanned from its bytes where it is in the writer's plain form, else
    // from Qt's parse. Nullopt, with the line reported, when it is no JSON object.
    std::optional<EntryFields> fieldsOf(QByteArrayView line, qint64 lineNumber)
    {
        if (std::optional<EntryFields> scanned = ScanEntry(line))
            return scanned;
        QJsonParseError error;
        // The parser copies what it keeps, so the line is read in place.
        const QJsonDocument document =
            QJsonDocument::fromJson(QByteArray::fromRawData(line.data(), line.size()), &error);
        if (error.error == QJsonParseError::NoError && document.isObject())
            return FieldsOf(document.object());
        damaged(line, lineNumber,
                error.error != QJsonParseError::NoError
                    ? QStringLiteral("ikke gyldig JSON (%1)").arg(error.errorString())
                    : QStringLiteral("ikke et JSON-objekt"));
        return std::nullopt;
    }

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
        record.fileBytes = m_bytes;
        record.lineNumber = lineNumber;
        return record;
    }

    QByteArray m_bytes;
    QString m_fileName;
    Contents &m_contents;
    QList<TransferRecord> m_records;
    QHash<QString, qsizetype> m_indexById;
};

// The transfers of one file's bytes; its damaged lines go to contents.
QList<TransferRecord> ReadFileRecords(const QByteArray &bytes, const QString &fileName,
                                      Contents &contents)
{
    FileReader reader(bytes, fileName, contents);
    qint64 lineNumber = 0;
    qsizetype begin = 0;
    while (begin < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', begin);
        if (end < 0)
            end = bytes.size();
        reader.readLine(QByteArrayView(bytes).sliced(begin, end - begin), ++lineNumber);
        begin = end + 1;
    }
    return reader.takeRecords();
}

// Moves every record to the place order gives it: order[i] is the index of the record that
// belongs at i. Follows the permutation's cycles, so that no second list of records is made.
void Permute(QList<TransferRecord> &records, const std::vector<qsizetype> &order)
{
    std::vector<bool> placed(order.size(), false);
    for (qsizetype start = 0; start < records.size(); ++start) {
        if (placed[start])
            continue;
        TransferRecord held = std::move(records[start]);
        qsizetype target = start;
        for (qsizetype source = order[target]; source != start; source = order[target]) {
            records[target] = std::move(records[source]);
            placed[target] = true;
            target = source;
        }
        records[target] = std::move(held);
        placed[target] = true;
    }
}

// The files' transfers in one list, newest first; records of the same time by file and line.
QList<TransferRecord> NewestFirst(std::vector<QList<TransferRecord>> &files)
{
    QList<TransferRecord> all;
    for (QList<TransferRecord> &file : files) {
        all.append(std::move(file));
        file = {};
    }
    struct Key
    {
        qint64 time;
        const QString *file;
        qint64 lineNumber;
        qsizetype index;
    };
    std::vector<Key> keys;
    keys.reserve(all.size());
    for (qsizetype index = 0; index < all.size(); ++index)
        keys.push_back({all[index].time().toMSecsSinceEpoch(), &all[index].file,
                        all[index].lineNumber, index});
    std::sort(keys.begin(), keys.end(), [](const Key &a, const Key &b) {
        if (a.time != b.time)
            return a.time > b.time;
        if (*a.file != *b.file)
            return *a.file < *b.file;
        return a.lineNumber > b.lineNumber;
    });
    std::vector<qsizetype> order;
    order.reserve(keys.size());
    for (const Key &key : keys)
        order.push_back(key.index);
    Permute(all, order);
    return all;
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
    contents.transfers.append(ReadFileRecords(bytes, fileName, contents));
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
    std::vector<QList<TransferRecord>> transfersPerFile;
    transfersPerFile.reserve(files.size());
    for (qsizetype index = 0; index < files.size(); ++index) {
        if (cancel && *cancel)
            break;
        QFile file(files[index]);
        if (file.open(QIODevice::ReadOnly))
            transfersPerFile.push_back(ReadFileRecords(file.readAll(), files[index], contents));
        else
            contents.unreadableFiles.append(QStringLiteral("%1: %2").arg(
                QDir::toNativeSeparators(files[index]), file.errorString()));
        if (progress)
            progress(int(index + 1), int(files.size()));
    }
    contents.transfers = NewestFirst(transfersPerFile);
    return contents;
}

} // namespace Journal
