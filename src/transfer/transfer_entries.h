// What the transfer journal holds about one transfer: the "started" entry, written before the
// first statement, and the "ended" entry, written after the last. Both carry the same transfer
// id, so that a "started" entry without its "ended" entry shows an unfinished transfer.
#pragma once

#include "journal_outcome.h"
#include "login.h"
#include "read_back.h"
#include "setting_references.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// A payroll setting as the dialog showed it when the transfer started.
struct ShownSetting
{
    qint32 id = 0;
    QString description;
};

// The dialog's facts at the start; the entry adds the time, the user, the machine and the
// program's version itself.
struct TransferStart
{
    QString transferId;
    KvorraLib::ConnectionLocation location;
    qint32 clientNumber = 0;
    qint32 year = 0;
    ShownSetting from;
    ShownSetting to;
    bool deleteSource = false;
};

// One statement sent: the rows it changed (nullopt when the engine cannot tell), or why it
// failed.
struct StatementResult
{
    QString statement;
    std::optional<qint64> rowsChanged;
    std::optional<QString> failure;
};

// Gathered while the transfer runs; a failed transfer names the step that failed and its
// "FEIL - " line.
struct TransferEnd
{
    QString transferId;
    QList<StatementResult> statements;
    // What the delete guard counted before it let the source's delete go ahead or refused it.
    std::optional<SettingReferences> deleteGuard;
    // The source's row as it was read just before its DELETE ran; nullopt when none ran.
    std::optional<KvorraLib::RowValues> deletedRow;
    Journal::Outcome outcome = Journal::Outcome::RolledBack;
    QString failedStep;
    QString failure;
    // What the databases held when read again after a failed commit; nullopt when not read.
    std::optional<ReadBack> readBack;
};

QJsonObject StartedEntry(const TransferStart &start);
// Where the move and the delete commit apart: the move has committed with these statements.
QJsonObject MovedEntry(const QString &transferId, const QList<StatementResult> &statements);
QJsonObject EndedEntry(const TransferEnd &end);
// The entry as one line of compact JSON in UTF-8, ending with a line break.
QByteArray EntryLine(const QJsonObject &entry);
