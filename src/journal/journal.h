// The transfer journal read back: every transfer of a journal folder or file as one record, its
// "started" and "ended" entries joined by the transfer id, newest first, and every line that could
// not be read kept with its file and line number. Qt Core only; the reading runs on any thread.
#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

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

struct Setting
{
    qint32 id = 0;
    QString description;
};

// One transfer as read: its "started" and "ended" entries kept as parsed, the times read at once
// (the table is sorted and filtered by them); everything else is read from the entries when asked
// for, so that opening a large journal builds no more than it must.
struct TransferRecord
{
    QString transferId;
    QString file;          // the journal file the entries came from
    qint64 lineNumber = 0; // the "started" entry's line, else the "ended" entry's
    QJsonObject started;   // empty when the "started" entry is missing
    QJsonObject ended;     // empty when the "ended" entry is missing
    QDateTime startTime;   // UTC
    QDateTime endTime;     // UTC

    bool hasStart() const { return startTime.isValid(); }
    bool hasEnd() const { return endTime.isValid(); }

    // From the "started" entry.
    QString user() const;
    QString machine() const;
    qint32 client() const;
    qint32 year() const;
    Setting from() const;
    Setting to() const;

    Outcome outcome() const;
    // The start's time, or the end's when the "started" entry is missing.
    QDateTime time() const;
    // Rows the payroll and invoice updates changed; nullopt when not run or not told.
    std::optional<qint64> payrollRows() const;
    std::optional<qint64> invoiceRows() const;
    // The transaction that deleted the source was committed.
    bool sourceDeleted() const;
};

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
    // The deleted Payroll row's values; absent in older entries and when nothing was deleted.
    std::optional<QJsonObject> deletedRow;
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
