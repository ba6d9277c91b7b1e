// The watch over the statements of a connection to a client's SQLite files.
#pragma once

#include "sql_database.h"
#include "sqlite_log_files.h"
#include "sqlite_moved_file.h"
#include "sqlite_size_check.h"

#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace KvorraLib {

// Refuses a statement while a file has moved or its named path leads elsewhere, and every
// statement once the log of a file in WAL mode or the log's index was deleted or replaced under
// the connection or the engine has reported a file damaged.
//
// The check before a statement looks at paths only (a stat call per file, and two more per file
// in WAL mode), and leaves a file that SQLite is about to begin reading in rollback-journal mode to
// SqliteSizeCheck, which looks at its path in place of a call SQLite makes anyway. It never opens,
// closes or changes a database file, log or journal, since closing a descriptor of its own would
// drop the locks SQLite holds on the file. A statement kept prepared is checked for the files its
// program uses only; should SQLite prepare it again and reach for another file, that file is
// checked then, before it is read. Other programs' work (writes, checkpoints of every kind, VACUUM,
// a changed file time) changes none of what it looks at. A backup copied over a file in place keeps
// the file's name and identity and is not seen, unless its log or index is removed. The statements
// of one LookupGroup are checked together: each file once, before the first statement of the group
// that uses it.
class SqliteWatch : public ConnectionWatch
{
public:
    // database is the connection the files are open on.
    SqliteWatch(const QSqlDatabase &database, const QList<OpenSqliteFile> &files);
    ~SqliteWatch() override;

    QString refusal(Scope scope) override;
    Scope scopeOf(sqlite3_stmt *statement) override;
    QString failed(const QSqlError &error) override;
    void finished() override;
    void closing(const QSqlDatabase &database) override;
    void groupStarts() override;
    void groupEnds() override;

private:
    // Why no statement that uses the files in scope may run; empty when one may.
    QString check(Scope scope);
    // Called by SQLite as it prepares a statement that reads or changes schema's tables.
    bool admits(const char *schema);
    static int authorize(void *watch, int action, const char *, const char *, const char *schema,
                         const char *);
    // Whether SQLite itself looks at the path of the file at index as the next statement begins
    // to read it: the file has an active size check, and the connection neither reads it nor
    // holds its log (a file in WAL mode takes its size from the log).
    bool checkedBySqlite(qsizetype index) const;
    // The message for a statement that failed as SQLite was refused a file's size; empty when
    // it was not.
    QString sizeRefusal();
    // Stops SQLite from calling the watch, and forgets the handle, which is about to close.
    void releaseHandle();

    // The connection's handle, from the login until it closes; null where the program's SQLite
    // library did not open it.
    sqlite3 *m_handle = nullptr;
    QList<OpenSqliteFile> m_files;
    // The schema of each file as SQLite names it, in the order of m_files.
    QList<QByteArray> m_schemas;
    // The size check of each file, in the order of m_files; none once the handle is released.
    std::vector<std::unique_ptr<SqliteSizeCheck>> m_sizeChecks;
    // The log the connection holds for each file, with its index, in the order of m_files;
    // nullopt until it holds one.
    QList<std::optional<HeldLog>> m_logs;
    // Why no statement goes to the database any more; empty while they may.
    QString m_stopped;
    // Whether a held log or its index was seen deleted or replaced.
    bool m_logLost = false;
    // The files checked before the statement now running; in a group, before any statement of the
    // group so far.
    Scope m_checked = everything;
    // The files the statement now running uses: those it was checked for, and those SQLite
    // reached as it prepared the statement again.
    Scope m_used = everything;
    // Whether a LookupGroup is open.
    bool m_inGroup = false;
    // Why SQLite was refused a file as it prepared a statement again; empty when it was not.
    QString m_refusedWhilePreparing;
};

} // namespace KvorraLib
