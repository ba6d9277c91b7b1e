#include "sql_database.h"

#include "lock_wait.h"
#include "sqlite_handle.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlRecord>

#include <sqlite3.h>

namespace KvorraLib {

namespace {

// Enough for the lookups of a few ids typed back and forth.
constexpr qsizetype keptLookups = 64;

int columnIndex(const QSqlQuery &query, const QString &column)
{
    return query.record().indexOf(column);
}

int columnIndex(const SqliteStatement &statement, const QString &column)
{
    return statement.indexOf(column);
}

bool stepFailed(const QSqlQuery &query)
{
    return query.lastError().isValid();
}

bool stepFailed(const SqliteStatement &statement)
{
    return statement.failed();
}

} // namespace

QString engineMessage(const QSqlError &error)
{
    return error.databaseText().isEmpty() ? error.text() : error.databaseText();
}

SqlDatabase::SqlDatabase(const QString &connectionName, const PrefixReplacements &prefixes)
    : m_connectionName(connectionName), m_prefixes(prefixes), m_lookups(keptLookups)
{
    // SQLite prepares in-process, and running a prepared statement is the same as running its
    // text. On a server Qt's prepare is a round trip of its own and treats ? as a placeholder.
    m_keepsLookups = connection().driverName() == QLatin1String("QSQLITE");
}

QVariant SqlDatabase::GetSql(QString &strSql, const QString &column, const QVariant &defaultValue)
{
    // A kept statement is checked for what it uses; a new one, before it is prepared, for
    // everything.
    KeptLookup *kept = keptLookup(strSql);
    if (!start(strSql, kept ? kept->scope : ConnectionWatch::everything))
        return defaultValue;
    if (m_groupReadWanted)
        beginGroupRead();
    if (!kept)
        kept = keepLookup(strSql);
    if (kept) {
        SqliteStatement &statement = *kept->statement;
        const QVariant value = firstValue(statement, column, defaultValue);
        const bool failed = statement.failed();
        statement.reset();
        if (failed)
            m_lookups.remove(strSql);
        finish();
        return value;
    }
    QSqlQuery query(connection());
    query.setForwardOnly(true);
    const QVariant value =
        run(query, strSql) ? firstValue(query, column, defaultValue) : defaultValue;
    query.finish();
    finish();
    return value;
}

bool SqlDatabase::selectRow(QString &strSql, RowValues &row)
{
    row.clear();
    if (!start(strSql))
        return false;
    QSqlQuery query(connection());
    query.setForwardOnly(true);
    bool read = run(query, strSql);
    if (read && query.next()) {
        const QSqlRecord record = query.record();
        for (int column = 0; column < record.count(); ++column)
            row.append({record.fieldName(column), query.value(column)});
    } else if (read && query.lastError().isValid()) {
        fail(query.lastError());
        read = false;
    }
    query.finish();
    finish();
    return read;
}

bool SqlDatabase::execute(QString &strSql)
{
    m_rowsChanged = -1;
    QSqlQuery query(connection());
    if (!start(strSql))
        return false;
    endGroupRead();
    const bool ran = run(query, strSql);
    if (ran)
        m_rowsChanged = query.numRowsAffected();
    query.finish();
    finish();
    return ran;
}

bool SqlDatabase::executeOwn(const QString &strSql)
{
    m_rowsChanged = -1;
    if (!ready())
        return false;
    endGroupRead();
    QSqlQuery query(connection());
    const bool ran = run(query, strSql);
    query.finish();
    finish();
    return ran;
}

bool SqlDatabase::start(const QString &strSql, ConnectionWatch::Scope scope)
{
    emit statementReceived(strSql);
    return ready(scope);
}

bool SqlDatabase::ready(ConnectionWatch::Scope scope)
{
    m_lastError.clear();
    m_lockedOut = false;
    // A server that dropped the session leaves the connection closed, and a query on a closed
    // connection fails without any message of its own.
    if (!connectionOpen()) {
        m_lastError =
            QStringLiteral("Forbindelsen til databasen er brutt. Koble fra og til igjen.");
        return false;
    }
    if (m_watch)
        m_lastError = m_watch->refusal(scope);
    return m_lastError.isEmpty();
}

void SqlDatabase::groupStarts()
{
    if (m_groupDepth++ > 0)
        return;
    m_groupReadWanted = m_transactionDialect &&
                        !m_transactionDialect->readBeginStatement().isEmpty() && keptHandle();
    if (m_watch)
        m_watch->groupStarts();
}

void SqlDatabase::groupEnds()
{
    if (--m_groupDepth > 0)
        return;
    if (m_watch)
        m_watch->groupEnds();
    endGroupRead();
    m_groupReadWanted = false;
}

// Begun once the watch has let the group's first lookup run, so that a refused group sends nothing
// at all. Inside the caller's own transaction the reads are already grouped. A write, and a
// transaction of the caller's, ends the group's read transaction before it runs (endGroupRead): it
// runs and commits as it would alone. Only a connection with SQLite's handle reads in groups, so
// SQLite tells whether a transaction is open, without a look-up of the connection.
void SqlDatabase::beginGroupRead()
{
    m_groupReadWanted = false;
    if (!sqlite3_get_autocommit(m_handle))
        return;
    m_groupReadOpen =
        runTransactionStatement(m_groupBegin, m_transactionDialect->readBeginStatement());
}

// A read transaction changes nothing, so its end cannot fail in a way the caller must hear of;
// should the engine refuse the COMMIT, the ROLLBACK still releases the locks.
void SqlDatabase::endGroupRead()
{
    if (!m_groupReadOpen)
        return;
    m_groupReadOpen = false;
    if (sqlite3_get_autocommit(m_handle))
        return;
    if (!runTransactionStatement(m_groupCommit, m_transactionDialect->commitStatement())) {
        QSqlQuery rollback(connection());
        rollback.exec(m_transactionDialect->rollbackStatement());
    }
}

// The group's BEGIN and COMMIT read and write no file: the watch checks the statements between.
bool SqlDatabase::runTransactionStatement(std::unique_ptr<SqliteStatement> &statement,
                                          const QString &strSql)
{
    if (!statement)
        statement = SqliteStatement::prepare(m_handle, strSql);
    return statement && statement->run();
}

bool SqlDatabase::run(QSqlQuery &query, const QString &strSql)
{
    if (query.exec(rewriteDatabasePrefixes(strSql, m_prefixes)))
        return true;
    fail(query.lastError());
    return false;
}

void SqlDatabase::fail(const QSqlError &error)
{
    m_lastError = m_watch ? m_watch->failed(error) : engineMessage(error);
    m_lockedOut = isLockWait(error, connection().driverName());
}

void SqlDatabase::finish()
{
    if (m_watch)
        m_watch->finished();
}

SqlDatabase::KeptLookup *SqlDatabase::keptLookup(const QString &strSql)
{
    return m_keepsLookups ? m_lookups.object(strSql) : nullptr;
}

SqlDatabase::KeptLookup *SqlDatabase::keepLookup(const QString &strSql)
{
    if (!m_keepsLookups)
        return nullptr;
    sqlite3 *handle = keptHandle();
    if (!handle)
        return nullptr;
    auto lookup = std::make_unique<KeptLookup>(
        KeptLookup{SqliteStatement::prepare(handle, rewriteDatabasePrefixes(strSql, m_prefixes))});
    if (!lookup->statement)
        return nullptr;
    if (m_watch)
        lookup->scope = m_watch->scopeOf(lookup->statement->handle());
    KeptLookup *kept = lookup.get();
    // A cache that refuses the statement has already deleted it: run the text as it is.
    if (!m_lookups.insert(strSql, lookup.release()))
        return nullptr;
    return kept;
}

template <typename Rows>
QVariant SqlDatabase::firstValue(Rows &rows, const QString &column, const QVariant &defaultValue)
{
    if (!rows.next()) {
        if (stepFailed(rows))
            fail(rows.lastError());
        return defaultValue;
    }
    const int index = columnIndex(rows, column);
    if (index < 0) {
        m_lastError = QStringLiteral("Spørringen gir ingen kolonne med navnet «%1».").arg(column);
        return defaultValue;
    }
    const QVariant value = rows.value(index);
    return value.isNull() ? QVariant() : value;
}

QSqlDatabase SqlDatabase::connection() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

// A kept SQLite handle is open for this object's whole life (keptHandle), so the connection need
// not be looked up by its name for every statement.
bool SqlDatabase::connectionOpen() const
{
    return m_handle || connection().isOpen();
}

// The handle stays the connection's for this object's whole life: the connection closes only
// after this object has gone.
sqlite3 *SqlDatabase::keptHandle()
{
    if (m_keepsLookups && !m_handle)
        m_handle = sqliteHandle(connection());
    return m_handle;
}

} // namespace KvorraLib
