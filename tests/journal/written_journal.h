// Journal files for the tests, written by the transfer library's own writer: whole transfers
// through TransferJournal, and single entries through EntryLine with the time and the user set,
// so that a test can order and tell apart transfers one machine wrote.
#pragma once

#include "journal_folder.h"
#include "transfer_entries.h"
#include "transfer_journal.h"

#include <QFile>
#include <QTest>

inline TransferStart SampleStart(qint32 client, qint32 year, qint32 from, qint32 to,
                                 bool deleteSource)
{
    TransferStart start;
    start.location = {QStringLiteral("QSQLITE"), QStringLiteral("/srv/lonn/data")};
    start.clientNumber = client;
    start.year = year;
    start.from = {from, QStringLiteral("Lønnsart %1").arg(from)};
    start.to = {to, QStringLiteral("Lønnsart %1").arg(to)};
    start.deleteSource = deleteSource;
    return start;
}

inline QString MoveSql(const char *table, qint32 from, qint32 to)
{
    return QStringLiteral("UPDATE ty..%1 SET GridColRef=%2 WHERE GridColRef=%3")
        .arg(QLatin1String(table))
        .arg(to)
        .arg(from);
}

inline QString DeleteSql(qint32 from)
{
    return QStringLiteral("DELETE FROM t..Payroll WHERE ID = %1").arg(from);
}

// The "started" entry with its time and user set, as one line.
inline QByteArray StartedLine(const TransferStart &start, const QString &time, const QString &user)
{
    QJsonObject entry = StartedEntry(start);
    entry.insert(QStringLiteral("time"), time);
    entry.insert(QStringLiteral("user"), user);
    return EntryLine(entry);
}

inline QByteArray EndedLine(const TransferEnd &end, const QString &time)
{
    QJsonObject entry = EndedEntry(end);
    entry.insert(QStringLiteral("time"), time);
    return EntryLine(entry);
}

inline TransferEnd CommittedEnd(const QString &transferId, qint64 payroll, qint64 invoice)
{
    TransferEnd end;
    end.transferId = transferId;
    end.statements = {{MoveSql("TransPayroll", 150, 200), payroll, std::nullopt},
                      {MoveSql("TransInvoice", 150, 200), invoice, std::nullopt}};
    end.outcome = Journal::Outcome::Done;
    return end;
}

// A transfer rolled back at failedStep with failure, as its "started" and "ended" lines.
inline QByteArray RolledBackLines(const TransferStart &start, const QString &user,
                                  const QString &startTime, const QString &endTime,
                                  const QString &failedStep, const QString &failure)
{
    TransferEnd end;
    end.transferId = start.transferId;
    end.outcome = Journal::Outcome::RolledBack;
    end.failedStep = failedStep;
    end.failure = failure;
    return StartedLine(start, startTime, user) + EndedLine(end, endTime);
}

inline void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(file.errorString()));
    QCOMPARE(file.write(bytes), bytes.size());
}
