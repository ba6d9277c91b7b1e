/*
 * Reads a journal, either one file or every *.jsonl file in a folder, into Contents. Each file's
 * lines pass from ReadLines to a FileReader, which parses each line and checks its kind, transfer
 * id and time. It joins a transfer's started, moved and ended entries into one TransferRecord,
 * found by transfer id, and sends lines it cannot join to contents.damaged. A record keeps only
 * the LineSpans of its lines and a shared LineSource, so the full entries can be read again later.
 * One SharedTexts per read keeps a single copy of repeated texts, and at the end the records of
 * all files are merged and put in order in place.
 */
#include "journal.h"

#include "entry_fields.h"
#include "entry_parse.h"
#include "journal_file.h"
#include "line_reader.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <vector>

namespace Journal {
namespace {

// Reads count ASCII digits starting at from as a decimal number, so "05" gives 0*10+5 = 5. Any
// other character gives -1, which QDate or QTime then treat as invalid. The caller must keep from
// + count within text.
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
    // The separators at 4, 7, 10, 13, 16, 19 and 23 fix the layout, so the fields sit at known
    // offsets: year 0–3, month 5–6, day 8–9, then hours, minutes, seconds and the three
    // millisecond digits at 20–22.
    if (text.size() == 24 && text[4] == u'-' && text[7] == u'-' && text[10] == u'T' &&
        text[13] == u':' && text[16] == u':' && text[19] == u'.' && text[23] == u'Z') {
        const QDate date(Digits(text, 0, 4), Digits(text, 5, 2), Digits(text, 8, 2));
        const QTime time(Digits(text, 11, 2), Digits(text, 14, 2), Digits(text, 17, 2),
                         Digits(text, 20, 3));
        // A non-digit (-1) or a value out of range, such as month 13, leaves the date or time
        // invalid. The text then falls through to Qt's parser rather than being refused here.
        if (date.isValid() && time.isValid())
            return QDateTime(date, time, Qt::UTC);
    }
    // A text Qt cannot parse gives an invalid QDateTime, which EntryProblem then reports.
    return QDateTime::fromString(text, Qt::ISODateWithMs).toUTC();
}

// Why a parsed line is no entry this reader can join; empty when it is one.
QString EntryProblem(const QString &kind, const QString &transferId, const QDateTime &time)
{
    // Kinds must match exactly. Only the first check that fails is given as the reason.
    if (kind != u"started" && kind != u"moved" && kind != u"ended")
        return QStringLiteral("ukjent eller manglende \"entry\"");
    if (transferId.isEmpty())
        return QStringLiteral("mangler \"transfer\"");
    if (!time.isValid())
        return QStringLiteral("mangler gyldig \"time\"");
    return {};
}

// The lines of a journal file, read again from the file: opened as the reader opened it, so
// that whatever took its place since is refused.
class FileLines : public LineSource
{
public:
    explicit FileLines(const QString &path) : m_path(path) {}

    // Returns one QByteArray per span, in span order. A span of size 0, a failed seek or a path
    // that OpenJournalFile refuses leaves that entry empty, which EntryOf treats as a missing
    // line. The file is opened once per call, so callers gain by passing many spans together.
    QList<QByteArray> read(const QList<LineSpan> &spans) const override
    {
        QList<QByteArray> lines(spans.size());
        QFile file;
        QString refusal;
        if (!OpenJournalFile(m_path, file, refusal))
            return lines;
        for (qsizetype index = 0; index < spans.size(); ++index)
            if (spans[index].size > 0 && file.seek(spans[index].at))
                lines[index] = file.read(spans[index].size);
        return lines;
    }

private:
    QString m_path;
};

// The lines of bytes handed over whole.
class KeptLines : public LineSource
{
public:
    explicit KeptLines(const QByteArray &bytes) : m_bytes(bytes) {}

    // Cuts each span out of the kept bytes. A span of size 0 gives an empty line, as FileLines
    // does.
    QList<QByteArray> read(const QList<LineSpan> &spans) const override
    {
        QList<QByteArray> lines;
        for (const LineSpan &span : spans)
            lines.append(m_bytes.mid(span.at, span.size));
        return lines;
    }

private:
    QByteArray m_bytes;
};

// One copy of each text that many transfers share (users, machines, descriptions), so that a
// large journal holds each once.
class SharedTexts
{
public:
    // When an equal text was seen before, text is made to refer to that held copy, so equal
    // strings share one implicitly shared buffer. Empty texts are skipped.
    void share(QString &text)
    {
        if (text.isEmpty())
            return;
        const auto found = m_texts.constFind(text);
        if (found != m_texts.cend())
            text = *found;
        else
            m_texts.insert(text);
    }

private:
    QSet<QString> m_texts;
};

// Joins the entries of one file; the two entries of a transfer are in the same file.
class FileReader
{
public:
    FileReader(const QString &fileName, std::shared_ptr<const LineSource> source,
               SharedTexts &shared, Contents &contents)
        : m_fileName(fileName), m_source(std::move(source)), m_shared(shared), m_contents(contents)
    {
    }

    void readLine(const Line &line)
    {
        QByteArrayView bytes = line.bytes;
        // The bytes of such a line were already cut to ShownLineBytes, so it cannot be parsed. The
        // limit is shown in MiB: for example, 1 << 24 shows as 16.
        if (line.length > MaxLineBytes)
            return damaged(line, bytes,
                           QStringLiteral("linjen er over grensen på %1 MiB og er ikke lest")
                               .arg(MaxLineBytes >> 20));
        // Drops the CR of a CRLF ending, so it neither reaches the parser nor counts in the span's
        // size.
        if (bytes.endsWith('\r'))
            bytes.chop(1);
        QString problem;
        std::optional<EntryFields> entry = ParsedEntry(bytes, problem);
        if (!entry)
            return damaged(line, bytes, problem);
        const QDateTime time = TimeOf(entry->time);
        if (const QString unjoined = EntryProblem(entry->kind, entry->transferId, time);
            !unjoined.isEmpty())
            return damaged(line, bytes, unjoined);
        const bool started = entry->kind == u"started";
        const bool moved = entry->kind == u"moved";
        // The record is created by the first entry of a transfer, whatever its kind, so an ended
        // line that comes before its started line still joins the same record.
        TransferRecord &record = recordOf(entry->transferId, line.number);
        // Each kind is taken once per transfer. A second line of the same kind is listed as
        // damaged, and the first one stays.
        if (started ? record.hasStart() : moved ? record.hasMove() : record.hasEnd())
            return damaged(line, bytes, QStringLiteral("overføringen har allerede en slik linje"));
        // The span leaves out the dropped CR, so reading the span back gives exactly the bytes
        // that were parsed.
        const LineSpan span{line.at, bytes.size()};
        if (moved) {
            record.movedLine = span;
            // The moved entry fills ended only while the record has no end; the ended entry below
            // always sets it.
            if (!record.hasEnd())
                record.ended = entry->ended;
        } else if (started) {
            // The started line's number replaces the number of whichever line created the record,
            // so sorting uses the start line whenever there is one.
            record.lineNumber = line.number;
            record.startedLine = span;
            record.startTime = time;
            // Texts are shared before TakeStarted copies entry->started into the record, so the
            // record holds the shared copies.
            shareTexts(entry->started);
            TakeStarted(*entry, record);
        } else {
            record.endedLine = span;
            record.endTime = time;
            record.ended = entry->ended;
            TakeEnded(*entry, record);
        }
    }

    // Moves the joined records out; call it once, after the last line.
    QList<TransferRecord> takeRecords() { return std::move(m_records); }

private:
    void shareTexts(StartFields &fields)
    {
        m_shared.share(fields.user);
        m_shared.share(fields.machine);
        m_shared.share(fields.from.description);
        m_shared.share(fields.to.description);
    }

    // Listed up to MaxListedDamagedLines, with the line's start only; the rest are counted.
    void damaged(const Line &line, QByteArrayView bytes, const QString &reason)
    {
        // contents is shared by every file of one read, so this limit counts damaged lines across
        // all files. Past it, lines are only counted.
        if (m_contents.damaged.size() >= MaxListedDamagedLines) {
            ++m_contents.damagedNotListed;
            return;
        }
        // Keeps at most ShownLineBytes of the line, decoded as UTF-8, together with the line's
        // full length.
        m_contents.damaged.append(
            {m_fileName, line.number,
             QString::fromUtf8(bytes.first(std::min<qsizetype>(bytes.size(), ShownLineBytes))),
             line.length, reason});
    }

    // m_indexById gives the position of the transfer's record in m_records; positions stay valid
    // because records are only appended. A new record takes the file name, the shared line source
    // and the number of the line that first named the transfer.
    TransferRecord &recordOf(const QString &transferId, qint64 lineNumber)
    {
        const auto found = m_indexById.constFind(transferId);
        if (found != m_indexById.cend())
            return m_records[*found];
        m_indexById.insert(transferId, m_records.size());
        TransferRecord &record = m_records.emplace_back();
        record.transferId = transferId;
        record.file = m_fileName;
        record.lines = m_source;
        record.lineNumber = lineNumber;
        return record;
    }

    QString m_fileName;
    std::shared_ptr<const LineSource> m_source;
    SharedTexts &m_shared;
    Contents &m_contents;
    QList<TransferRecord> m_records;
    QHash<QString, qsizetype> m_indexById;
};

// The transfers of one file; its damaged lines go to contents.
QList<TransferRecord> ReadFileRecords(QIODevice &device, const QString &fileName,
                                      std::shared_ptr<const LineSource> source, SharedTexts &shared,
                                      Contents &contents, const std::atomic_bool *cancel)
{
    FileReader reader(fileName, std::move(source), shared, contents);
    // When cancel is set, reading stops and the records joined so far are still returned.
    ReadLines(
        device, [&](const Line &line) { reader.readLine(line); }, cancel);
    return reader.takeRecords();
}

// Moves every record to the place order gives it: order[i] is the index of the record that
// belongs at i. Follows the permutation's cycles, so that no second list of records is made.
void Permute(QList<TransferRecord> &records, const std::vector<qsizetype> &order)
{
    // placed marks filled positions, so each cycle is walked once. For order {2,0,1}, record 0 is
    // held, record 2 moves to 0, record 1 moves to 2, and the held record lands at 1, giving [r2,
    // r0, r1].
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
        // The cycle closes where order points back to start, and that position takes the record
        // held at the beginning.
        records[target] = std::move(held);
        placed[target] = true;
    }
}

// The files' transfers in one list, newest first; records of the same time by file and line.
QList<TransferRecord> NewestFirst(std::vector<QList<TransferRecord>> &files)
{
    QList<TransferRecord> all;
    for (QList<TransferRecord> &file : files) {
        // Each file's list is cleared once appended, so its records are not held twice.
        all.append(std::move(file));
        file = {};
    }
    // The sort swaps small keys instead of records; file is a pointer so that no name is copied.
    // all is not changed until Permute runs, so the pointers stay valid.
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
    // Newest time first. At equal times, file names ascend and later lines come first, so within a
    // file the order still runs from newest to oldest.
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

// A path that is not a folder is returned as the one file, whether it exists or not. In a folder,
// only the top level is searched, and the *.jsonl names are sorted by name.
QStringList JournalFiles(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isDir())
        return {info.absoluteFilePath()};
    QStringList files;
    const QDir folder(path);
    for (const QString &name :
         folder.entryList({QStringLiteral("*.jsonl")},
                          QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name))
        files.append(folder.absoluteFilePath(name));
    return files;
}

// Reads bytes held in memory as one file. KeptLines holds its own QByteArray, so entries can be
// read again later. This read cannot be cancelled, and its records are appended to
// contents.transfers without sorting.
void ReadJournalBytes(const QByteArray &bytes, const QString &fileName, Contents &contents)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    SharedTexts shared;
    contents.transfers.append(ReadFileRecords(buffer, fileName, std::make_shared<KeptLines>(bytes),
                                              shared, contents, nullptr));
}

Contents ReadJournal(const QString &path, const Progress &progress, const std::atomic_bool *cancel)
{
    Contents contents;
    // QFileInfo::exists follows links, so a link whose target is gone is not counted as missing.
    // It is passed on as a file to be opened.
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink()) {
        contents.missing = true;
        return contents;
    }
    const QStringList files = JournalFiles(path);
    // Only a folder with no *.jsonl files gives an empty list; a path that is not a folder always
    // gives one file.
    contents.empty = files.isEmpty();
    SharedTexts shared;
    std::vector<QList<TransferRecord>> transfersPerFile;
    transfersPerFile.reserve(files.size());
    for (qsizetype index = 0; index < files.size(); ++index) {
        if (cancel && *cancel)
            break;
        QFile file;
        QString refusal;
        // The file is opened here for the joining pass and opened again by FileLines each time
        // entries are read back. A file that cannot be opened is listed with its refusal, and the
        // other files are still read.
        if (OpenJournalFile(files[index], file, refusal))
            transfersPerFile.push_back(ReadFileRecords(file, files[index],
                                                       std::make_shared<FileLines>(files[index]),
                                                       shared, contents, cancel));
        else
            contents.unreadableFiles.append(
                QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(files[index]), refusal));
        // Counts files handled, unreadable ones included. After cancel, the loop ends and progress
        // is not called again.
        if (progress)
            progress(int(index + 1), int(files.size()));
    }
    // After cancel, the records read so far are still merged and sorted.
    contents.transfers = NewestFirst(transfersPerFile);
    return contents;
}

} // namespace Journal
