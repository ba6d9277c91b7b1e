// A statement kept prepared on SQLite's own handle of a connection.
#pragma once

#include <QSqlError>
#include <QVariant>

#include <memory>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;

namespace KvorraLib {

// A statement prepared and run through SQLite's C interface, for the few that a connection runs
// again and again, where Qt SQL's work around each run costs more than SQLite's own. Its failures
// read as those of Qt's QSQLITE driver, and its values are typed as that driver types them, so
// that a caller sees no difference. It is finalized when it goes, which must be before its
// connection closes: SQLite refuses to close a connection that still has a statement.
class SqliteStatement
{
public:
    // sql prepared on handle; null unless it is one statement that prepares (Qt's driver refuses
    // more than one, and the caller then runs the text through Qt for its message).
    static std::unique_ptr<SqliteStatement> prepare(sqlite3 *handle, const QString &sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;

    sqlite3_stmt *handle() const { return m_statement; }
    // Steps to the next row; false at the end, and on a failure, with lastError() telling it.
    bool next();
    // Runs the statement to its end and resets it; whether it ran.
    bool run();
    // Ends the run, releasing what it holds; the statement may run again.
    void reset();
    // Whether the last step failed, without building its error.
    bool failed() const { return m_failed; }
    // The failure of the last step; invalid when it did not fail.
    QSqlError lastError() const;
    // The column named name in the rows, compared as Qt's record compares names; -1 when none.
    int indexOf(const QString &name) const;
    // The value of column in the current row: an integer as qlonglong, a float as double, a text
    // as QString, a blob as QByteArray, NULL as an invalid QVariant.
    QVariant value(int column) const;

private:
    // The column a name was last found at, and SQLite's count of its preparations then.
    struct FoundColumn
    {
        QString name;
        int column = -1;
        int prepared = 0;
    };

    explicit SqliteStatement(sqlite3_stmt *statement) : m_statement(statement) {}
    QString text(int column) const;

    sqlite3_stmt *m_statement;
    mutable std::optional<FoundColumn> m_found;
    bool m_failed = false;
    QSqlError m_error;
};

} // namespace KvorraLib
