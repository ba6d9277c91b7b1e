// The transfer journal read back: every transfer of a journal folder or file as one record, its
// "started", "moved" and "ended" entries joined by the transfer id, newest first, and every line
// that could not be read kept with its file and line number. Qt Core only; the reading runs on any
// thread.
#pragma once

#include "journal_outcome.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QVariant>

#include <atomic>
#include <functional>
#include <limits>
#include <memory>
#include <optional>

namespace Journal {

// A whole number from an entry: unknown where the line holds anything else there (text that is no
// whole number, a fraction, a number beyond 64 bits, nothing), so that it shows as such instead of
// as 0 and no filter takes it for one.
class EntryNumber
{
public:
    EntryNumber() = default;
    explicit EntryNumber(qint64 value) : m_value(value) {}
    bool isKnown() const { return m_value != Unknown; }
    qint64 value() const { return m_value; }
    // The digits, or "?".
    QString text() const;
    bool operator==(qint64 other) const { return isKnown() && m_value == other; }
    bool operator==(const EntryNumber &other) const = default;

private:
    static constexpr qint64 Unknown = std::numeric_limits<qint64>::min();
    qint64 m_value = Unknown;
};

struct Statement
{
    QString sql;
    std::optional<qint64> rowsChanged;
    QString failure; // empty when the statement ran
};

struct GuardYear
{
    qint32 year = 0;
    qint64 payroll = 0;
    qint64 invoice = 0;
};

// What the "moved" and "ended" entries tell of the rows moved and of the source's delete.
struct MovedRows
{
    // Rows the payroll and invoice updates changed; nullopt when not run or not told.
    std::optional<qint64> payroll;
    std::optional<qint64> invoice;
    // The updates committed: the transfer was done, or its move was.
    bool moved = false;
    // The transaction that deleted the source was committed.
    bool sourceDeleted = false;
};

struct Setting
{
    EntryNumber id;
    QString description;
};

// Where one entry's line lies in its file.
struct LineSpan
{
    qint64 at = 0;
    qint64 size = 0;
};

// Where the lines of a file's transfers are read again when their details are asked for: the
// journal file itself, or the bytes handed to ReadJournalBytes.
class LineSource
{
public:
    virtual ~LineSource() = default;
    // The bytes of each span, in order; empty where the source no longer holds them.
    virtual QList<QByteArray> read(const QList<LineSpan> &spans) const = 0;
};

// What the table shows and filters by of a "started" entry.
struct StartFields
{
    QString user;
    QString machine;
    EntryNumber client;
    EntryNumber year;
    Setting from;
    Setting to;
};

// What the table shows of an "ended" entry's statements and deleted row; of a "moved" entry's
// statements while there is no "ended" entry.
struct EndFields
{
    // Rows the payroll and invoice updates changed; nullopt when not run or not told.
    std::optional<qint64> payrollRows;
    std::optional<qint64> invoiceRows;
    // A DELETE of the source ran, or the entry holds the row it removed.
    bool sourceDeleteRan = false;
};

// One transfer as read: what the table shows and filters by is taken from its entries while
// they are read; the rest (statements, guard counts, deleted row) is read again from the entries'
// lines in the file when asked for, so that opening a large journal holds no more than the table
// needs.
struct TransferRecord : StartFields
{
    QString transferId;
    QString file;                            // the journal file the entries came from
    qint64 lineNumber = 0;                   // the "started" entry's line, else the "ended" entry's
    std::shared_ptr<const LineSource> lines; // shared by the file's transfers
    LineSpan startedLine;
    // Where the move and the delete commit apart: the entry written once the move committed.
    LineSpan movedLine;
    LineSpan endedLine;

    // From the "started" entry, with the fields of StartFields.
    QDateTime startTime; // UTC

    // From the "ended" entry.
    QDateTime endTime; // UTC
    Outcome endOutcome = Outcome::Unfinished;
    EndFields ended;

    bool hasStart() const { return startTime.isValid(); }
    bool hasMove() const { return movedLine.size > 0; }
    bool hasEnd() const { return endTime.isValid(); }
    // The entries read again and parsed; empty when missing, or when the file no longer holds
    // the line read (it was changed since).
    QJsonObject startedEntry() const;
    QJsonObject movedEntry() const;
    QJsonObject endedEntry() const;

    Outcome outcome() const { return endOutcome; }
    // The start's time, or the end's when the "started" entry is missing.
    QDateTime time() const;
    MovedRows movedRows() const;
    std::optional<qint64> payrollRows() const { return movedRows().payroll; }
    std::optional<qint64> invoiceRows() const { return movedRows().invoice; }
    bool sourceDeleted() const { return movedRows().sourceDeleted; }
};

} // namespace Journal

// Every member moves as its bytes, so the lists of a large journal grow without moving records
// one by one.
Q_DECLARE_TYPEINFO(Journal::TransferRecord, Q_RELOCATABLE_TYPE);

namespace Journal {

struct EntryFields;

// Takes the entries' fields the table shows and filters by into record.
void TakeStarted(const EntryFields &entry, TransferRecord &record);
void TakeEnded(const EntryFields &entry, TransferRecord &record);

// What the details pane and the search read beyond the table's columns.
struct TransferDetails
{
    // From the "started" entry.
    QString program;
    QString version;
    QString backend;
    QString location;
    bool deleteSource = false;

    // From the "ended" entry.
    QList<Statement> statements;
    std::optional<QList<GuardYear>> deleteGuard;
    QString guardFailure;
    QString recordedOutcome; // as the "ended" entry records it (RecordedOutcome)
    QString failedStep;
    QString failure;
    // What the databases held when read again after a failed commit: "failure", or
    // "sourcePayroll", "sourceInvoice" and "sourceExists"; absent when they were not read again.
    std::optional<QJsonObject> readBack;
    // A line of the transfer could not be read again as it was read: the file changed since.
    bool linesChanged = false;
    // The deleted Payroll row's columns with their values as recorded (recorded_values.h);
    // absent in older entries and when nothing was deleted.
    std::optional<QList<std::pair<QString, QVariant>>> deletedRow;
};

TransferDetails DetailsOf(const TransferRecord &record);

// A line that is not a journal entry, with why: its first ShownLineBytes, and its whole length.
struct DamagedLine
{
    QString file;
    qint64 lineNumber = 0;
    QString text;
    qint64 length = 0; // bytes
    QString reason;
};

// What the reader reads: a file or a line beyond these is reported as such and never read whole,
// so that a crash's run of NUL bytes, a sparse giant or a hand-made monster line costs bounded
// memory and time. The writer's lines are a few kilobytes, a year's file a few megabytes.
constexpr qint64 MaxJournalFileBytes = qint64(256) << 20;
constexpr qint64 MaxLineBytes = qint64(1) << 20;
// How much of a damaged line is kept to show, and how many damaged lines are listed.
constexpr qint64 ShownLineBytes = 2000;
constexpr qsizetype MaxListedDamagedLines = 1000;

struct Contents
{
    QList<TransferRecord> transfers; // newest first
    QList<DamagedLine> damaged;      // the first MaxListedDamagedLines
    qint64 damagedNotListed = 0;     // the damaged lines beyond those
    // Files that could not be read, each with its reason.
    QStringList unreadableFiles;
    // The path named no folder or file, or the folder held no journal file.
    bool missing = false;
    bool empty = false;
};

// Called after each file with the files done and the files in all; the reader stops early when
// cancel becomes true.
using Progress = std::function<void(int done, int total)>;

// The journal files of path: path itself when it is no folder, else every entry of the folder
// named *.jsonl, whatever it is (a folder, a device, a link to nothing), so that what cannot be
// read is listed with its reason.
QStringList JournalFiles(const QString &path);
// Reads path (a journal file or a folder of them).
Contents ReadJournal(const QString &path, const Progress &progress = {},
                     const std::atomic_bool *cancel = nullptr);
// Reads one file's bytes as the journal file named fileName, adding to contents; the details are
// read again from the bytes.
void ReadJournalBytes(const QByteArray &bytes, const QString &fileName, Contents &contents);
// The details of many records at once, each source read once for all its records' lines: what
// the search looks through.
QList<TransferDetails> DetailsOfAll(const QList<TransferRecord> &records);

} // namespace Journal
