// A transaction on SQLite files for the tests of the fault layer and the program that it crashes:
// the files, made for one of SQLite's ways of committing atomically; a connection with every change
// of the transaction made and only its COMMIT left; and what the files hold afterwards.
#pragma once

#include <QDir>
#include <QString>

#include <sqlite3.h>

namespace SampleCommit {

// How the commit is made atomic.
enum class Files {
    // A rollback journal, deleted to commit.
    Journal,
    // A rollback journal, cut to nothing to commit.
    TruncatedJournal,
    // A second file attached and changed too: the commit deletes a super-journal.
    AttachedJournals,
    // A write-ahead log, whose last frame of the transaction commits it.
    Log,
    // A write-ahead log that holds an earlier commit, not yet checkpointed.
    LogHoldingACommit,
    // A write-ahead log that was checkpointed whole just before the transaction: the commit writes
    // it again from its start, then cuts it to the size limit.
    RestartedLog,
};

inline bool usesLog(Files files)
{
    return files == Files::Log || files == Files::LogHoldingACommit || files == Files::RestartedLog;
}

inline QString journalModeOf(Files files)
{
    if (usesLog(files))
        return QStringLiteral("WAL");
    return files == Files::TruncatedJournal ? QStringLiteral("TRUNCATE") : QStringLiteral("DELETE");
}

inline QString yearFile(const QString &folder)
{
    return QDir(folder).filePath(QStringLiteral("year.sqlite"));
}

inline QString clientFile(const QString &folder)
{
    return QDir(folder).filePath(QStringLiteral("client.sqlite"));
}

// One connection to the year's file, with the client's file attached when files has it.
class Connection
{
public:
    Connection(const QString &folder, Files files)
    {
        if (sqlite3_open(yearFile(folder).toUtf8().constData(), &m_handle) != SQLITE_OK) {
            failed(yearFile(folder));
            return;
        }
        QString attach;
        if (files == Files::AttachedJournals)
            attach = QStringLiteral("ATTACH '%1' AS client;")
                         .arg(clientFile(folder).replace(u'\'', QStringLiteral("''")));
        // Without a schema the mode is set on every attached file.
        run(attach + QStringLiteral("PRAGMA journal_mode=") + journalModeOf(files));
    }
    ~Connection() { sqlite3_close_v2(m_handle); }
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // SQLite's extended result code of statements; SQLITE_OK when all ran. The first failure's
    // message stays in error().
    int run(const QString &statements)
    {
        if (!m_error.isEmpty())
            return SQLITE_MISUSE;
        if (sqlite3_exec(m_handle, statements.toUtf8().constData(), nullptr, nullptr, nullptr) ==
            SQLITE_OK)
            return SQLITE_OK;
        failed(statements);
        return sqlite3_extended_errcode(m_handle);
    }
    // The rows of a one-column query, joined by ", ".
    QString column(const QString &query)
    {
        if (!m_error.isEmpty())
            return QString();
        sqlite3_stmt *statement = nullptr;
        int result =
            sqlite3_prepare_v2(m_handle, query.toUtf8().constData(), -1, &statement, nullptr);
        QStringList values;
        while (result == SQLITE_OK || result == SQLITE_ROW) {
            result = sqlite3_step(statement);
            if (result == SQLITE_ROW)
                values.append(QString::fromUtf8(
                    reinterpret_cast<const char *>(sqlite3_column_text(statement, 0))));
        }
        if (result != SQLITE_DONE)
            failed(query);
        sqlite3_finalize(statement);
        return values.join(QStringLiteral(", "));
    }
    QString error() const { return m_error; }

private:
    void failed(const QString &what)
    {
        m_error = what + QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(m_handle));
    }

    sqlite3 *m_handle = nullptr;
    QString m_error;
};

// Makes the files in folder, every row on setting 150; empty when made, otherwise why not.
inline QString createFiles(const QString &folder, Files files)
{
    Connection connection(folder, files);
    connection.run(QStringLiteral(
        "CREATE TABLE Payroll (id INTEGER PRIMARY KEY, gridcol INTEGER, filler BLOB);"
        // The rows fill several pages, so that a commit half done shows in them.
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100)"
        " INSERT INTO Payroll SELECT i, 150, randomblob(300) FROM n;"
        "CREATE TABLE Scratch (b BLOB)"));
    if (files == Files::AttachedJournals)
        connection.run(
            QStringLiteral("CREATE TABLE client.Setting (id INTEGER PRIMARY KEY,"
                           " gridcol INTEGER); INSERT INTO client.Setting VALUES (1, 150)"));
    return connection.error();
}

// A connection whose transaction has moved every row to setting 200 and waits for its COMMIT.
class Transaction : public Connection
{
public:
    Transaction(const QString &folder, Files files) : Connection(folder, files)
    {
        if (files == Files::RestartedLog)
            run(QStringLiteral("PRAGMA journal_size_limit=0;"
                               "INSERT INTO Scratch VALUES (randomblob(100000));"
                               "DELETE FROM Scratch; PRAGMA wal_checkpoint"));
        if (files == Files::LogHoldingACommit)
            run(QStringLiteral("INSERT INTO Scratch VALUES (1)"));
        run(QStringLiteral("BEGIN; UPDATE Payroll SET gridcol = 200"));
        if (files == Files::AttachedJournals)
            run(QStringLiteral("UPDATE client.Setting SET gridcol = 200"));
    }

    int commit() { return run(QStringLiteral("COMMIT")); }
};

// What the files hold, read by a connection of its own once the one that committed is gone.
struct Afterwards
{
    // "old" or "new" when every row is on the same setting; otherwise the settings found.
    QString rows;
    // SQLite's integrity check of every file: "ok" when sound.
    QString integrity;
};

inline Afterwards readAfterwards(const QString &folder, Files files)
{
    Connection connection(folder, files);
    QString rows = QStringLiteral("SELECT gridcol FROM Payroll");
    if (files == Files::AttachedJournals)
        rows += QStringLiteral(" UNION ALL SELECT gridcol FROM client.Setting");
    QString settings = connection.column(QStringLiteral("SELECT DISTINCT gridcol FROM (") + rows +
                                         QStringLiteral(") ORDER BY 1"));
    if (settings == QStringLiteral("150"))
        settings = QStringLiteral("old");
    else if (settings == QStringLiteral("200"))
        settings = QStringLiteral("new");
    const QString integrity = connection.column(QStringLiteral("PRAGMA integrity_check"));
    return {connection.error().isEmpty() ? settings : connection.error(), integrity};
}

} // namespace SampleCommit
