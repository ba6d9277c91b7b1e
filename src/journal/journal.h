// The transfer journal read back: every transfer of a journal folder or file as one record, its
// "started" and "ended" entries joined by the transfer id, newest first, and every line that could
// not be read kept with its file and line number. Qt Core only; the reading runs on any thread.
#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QVariant>

#include <atomic>
#include <functional>
#include <optional>

namespace Journal {

// Derived from the "ended" entry: Refused when the re-check or the delete guard stopped the
// transfer, Failed when its rollback failed too, Unfinished when no "ended" entry was found.
enum class Outcome { Done, RolledBack, Refused, Failed, Unfinished };

// The outcome as the window and the CSV file write it.
QString OutcomeText(Outcome outcome);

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

// What the "ended" entry tells of the rows moved and of the source's delete.
struct MovedRows
{
    // Rows the payroll and invoice updates changed; nullopt when not run or not told.
    std::optional<qint64> payroll;
    std::optional<qint64> invoice;
    // The transaction that deleted the source was committed.
    bool sourceDeleted = false;
};

struct Setting
{
    qint32 id = 0;
    QString description;
};

// Where one entry's line lies in its file's bytes.
struct LineSpan
{
    qsizetype at = 0;
    qsizetype size = 0;
};

// What the table shows and filters by of a "started" entry.
struct StartFields
{
    QString user;
    QString machine;
    qint32 client = 0;
    qint32 year = 0;
    Setting from;
    Setting to;
};

// One transfer as read: what the table shows and filters by is taken from its entries while
// they are read; the rest (statements, guard counts, deleted row) is read again from the entries'
// lines, kept in the file's bytes, when asked for, so that opening a large journal builds and
// holds no more than it must.
struct TransferRecord : StartFields
{
    QString transferId;
    QString file;          // the journal file the entries came from
    qint64 lineNumber = 0; // the "started" entry's line, else the "ended" entry's
    QByteArray fileBytes;  // the whole file, shared by its transfers
    LineSpan startedLine;
    LineSpan endedLine;

    // From the "started" entry, with the fields of StartFields.
    QDateTime startTime; // UTC

    // From the "ended" entry.
    QDateTime endTime; // UTC
    Outcome endOutcome = Outcome::Unfinished;

    bool hasStart() const { return startTime.isValid(); }
    bool hasEnd() const { return endTime.isValid(); }
    // The entries parsed again; empty when missing.
    QJsonObject startedEntry() const;
    QJsonObject endedEntry() const;

    Outcome outcome() const { return endOutcome; }
    // The start's time, or the end's when the "started" entry is missing.
    QDateTime time() const;
    // The "ended" entry parsed once for all three; ask it once where all are needed.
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
    QString recordedOutcome; // "committed" or "rolled back"
    QString failedStep;
    QString failure;
    // The deleted Payroll row's columns with their values as recorded (recorded_values.h);
    // absent in older entries and when nothing was deleted.
    std::optional<QList<std::pair<QString, QVariant>>> deletedRow;
};

TransferDetails DetailsOf(const TransferRecord &record);

// A line that is not a journal entry, with why.
struct DamagedLine
{
    QString file;
    qint64 lineNumber = 0;
    QString text;
    QString reason;
};

struct Contents
{
    QList<TransferRecord> transfers; // newest first
    QList<DamagedLine> damaged;
    // Files that could not be opened, each with its reason.
    QStringList unreadableFiles;
    // The path named no folder or file, or the folder held no journal file.
    bool missing = false;
    bool empty = false;
};

// Called after each file with the files done and the files in all; the reader stops early when
// cancel becomes true.
using Progress = std::function<void(int done, int total)>;

// The journal files of path: path itself when it is a file, else the folder's *.jsonl files.
QStringList JournalFiles(const QString &path);
// Reads path (a journal file or a folder of them).
Contents ReadJournal(const QString &path, const Progress &progress = {},
                     const std::atomic_bool *cancel = nullptr);
// Reads one file's bytes as the journal file named fileName, adding to contents.
void ReadJournalBytes(const QByteArray &bytes, const QString &fileName, Contents &contents);

} // namespace Journal
