// The Database object of every backend built on Qt SQL.
#pragma once

#include "login.h"
#include "login_storage.h"
#include "sqlite_statement.h"
#include "transaction_dialect.h"

#include <QCache>
#include <QSqlError>
#include <QSqlQuery>

struct sqlite3;
struct sqlite3_stmt;

namespace KvorraLib {

// The engine's own text of a failure where it gives one, else Qt's description of it.
QString engineMessage(const QSqlError &error);

// A backend's watch over the statements of one connection, and over its closing.
class ConnectionWatch
{
public:
    // The parts of the database a statement uses, as flags of the watch's own.
    using Scope = quint64;
    static constexpr Scope everything = ~Scope(0);

    virtual ~ConnectionWatch() = default;
    // Why no statement that uses scope may run on the watched connection now; empty when one may.
    virtual QString refusal(Scope scope) = 0;
    // What the statement prepared on SQLite's handle of the connection uses, for the checks before
    // its later runs; everything when the watch cannot tell.
    virtual Scope scopeOf(sqlite3_stmt *) { return everything; }
    // A statement failed with error: the message for the user.
    virtual QString failed(const QSqlError &error) = 0;
    // A statement that the watch let run has ended.
    virtual void finished() = 0;
    // Just before database closes, with no statement left open on it.
    virtual void closing(const QSqlDatabase &database) = 0;
    // The start and the end of a LookupGroup: the statements between are one synchronous step.
    virtual void groupStarts() {}
    virtual void groupEnds() {}
};

// Runs statements on the Qt SQL connection named connectionName, after resolving the database
// prefixes with the backend's replacements.
//
// On SQLite, GetSql keeps the statements it ran prepared, keyed by the caller's text: the dialog
// asks the same few lookups again on every keystroke, and parsing them anew would cost more than
// running them. They, and a LookupGroup's BEGIN and COMMIT, run through SQLite's C interface on the
// connection's own handle (where the program's SQLite library opened it), since Qt SQL's work
// around each run would cost more than SQLite's. A kept statement is reset after each use, so it
// holds no lock between calls (the read transaction of a LookupGroup holds one until the group
// ends); one that fails is dropped and prepared again by the next call. The kept statements belong
// to this object and are finalized with it; the connection closes only after this object has gone
// (SqlConnection), since SQLite refuses to close a handle with a statement left on it.
class SqlDatabase : public Database
{
public:
    SqlDatabase(const QString &connectionName, const PrefixReplacements &prefixes);

    // Asked before every statement and told of every failure; must outlive this object.
    void setWatch(ConnectionWatch *watch) { m_watch = watch; }
    // How the connection runs transactions; with it, the reads of a LookupGroup share one read
    // transaction where the engine has one that takes no lock until its first read.
    void setTransactionDialect(std::shared_ptr<const TransactionDialect> dialect)
    {
        m_transactionDialect = std::move(dialect);
    }

    QVariant GetSql(QString &strSql, const QString &column, const QVariant &defaultValue) override;
    bool selectRow(QString &strSql, RowValues &row) override;
    bool execute(QString &strSql) override;
    QString m_error() const override { return m_lastError; }
    qint64 rowsChanged() const override { return m_rowsChanged; }
    bool lockedOut() const override { return m_lockedOut; }

    // Runs a statement of the component's own, such as a transaction's: watched and rewritten
    // like every other, but not announced, since no caller wrote it.
    bool executeOwn(const QString &strSql);

protected:
    void groupStarts() override;
    void groupEnds() override;

private:
    // A statement kept prepared, and what it uses as the watch tells.
    struct KeptLookup
    {
        std::unique_ptr<SqliteStatement> statement;
        ConnectionWatch::Scope scope = ConnectionWatch::everything;
    };

    // Announces strSql, then ready().
    bool start(const QString &strSql, ConnectionWatch::Scope scope = ConnectionWatch::everything);
    // Clears the last failure; false with a message when the connection is closed or the watch
    // refuses a statement that uses scope.
    bool ready(ConnectionWatch::Scope scope = ConnectionWatch::everything);
    // Rewrites and runs strSql on query; false with the failure kept.
    bool run(QSqlQuery &query, const QString &strSql);
    // Begins the group's read transaction before its first statement, where the dialect has one
    // and no transaction is open.
    void beginGroupRead();
    // Ends the group's read transaction, if it began one and the engine has not ended it.
    void endGroupRead();
    // Runs the transaction statement strSql kept prepared in statement, unwatched and
    // unannounced; whether it ran.
    bool runTransactionStatement(std::unique_ptr<SqliteStatement> &statement,
                                 const QString &strSql);
    // Keeps the message for a failed statement.
    void fail(const QSqlError &error);
    // Tells the watch that a statement it let run has ended.
    void finish();
    // The kept statement for strSql; null when it is new or statements are not kept on this
    // connection.
    KeptLookup *keptLookup(const QString &strSql);
    // strSql prepared and kept; null when statements are not kept on this connection or strSql
    // does not prepare (the caller then runs it as it is, so that its failure reads as it always
    // has).
    KeptLookup *keepLookup(const QString &strSql);
    // The value of column in the first row of rows (a QSqlQuery or a SqliteStatement that has
    // run); defaultValue when there is none.
    template <typename Rows>
    QVariant firstValue(Rows &rows, const QString &column, const QVariant &defaultValue);
    QSqlDatabase connection() const;
    bool connectionOpen() const;
    // SQLite's handle of the connection, on which statements are kept; null when they are not.
    sqlite3 *keptHandle();

    QString m_connectionName;
    PrefixReplacements m_prefixes;
    ConnectionWatch *m_watch = nullptr;
    QString m_lastError;
    qint64 m_rowsChanged = -1;
    bool m_lockedOut = false;
    bool m_keepsLookups = false;
    sqlite3 *m_handle = nullptr;
    QCache<QString, KeptLookup> m_lookups;
    std::shared_ptr<const TransactionDialect> m_transactionDialect;
    // How many LookupGroups are open on this object.
    int m_groupDepth = 0;
    // Whether the open group is to begin its read transaction, and whether it has.
    bool m_groupReadWanted = false;
    bool m_groupReadOpen = false;
    std::unique_ptr<SqliteStatement> m_groupBegin;
    std::unique_ptr<SqliteStatement> m_groupCommit;
};

} // namespace KvorraLib
