/*
 * Wraps one uniquely named Qt SQL connection and its SqlDatabase, and hands other years,
 * transactions and opening again to what the backend has set; each falls back to the Connection
 * base when nothing is set. The destructor's order matters: the database object and its kept
 * statements go first, then the watch hears of the closing, and only then is the connection closed
 * and removed.
 */
#include "sql_connection.h"

#include "sql_transaction.h"

#include <atomic>

namespace KvorraLib {

namespace {

QString uniqueConnectionName()
{
    static std::atomic<quint64> counter = 0;
    // Atomic, so connections made on different threads never get the same name; the first name
    // ends in 1.
    return QStringLiteral("%1-%2").arg(QLatin1String(kvorraClassId)).arg(++counter);
}

} // namespace

SqlConnection::SqlConnection(const QString &driver, const PrefixReplacements &prefixes)
    : m_connectionName(uniqueConnectionName())
{
    QSqlDatabase::addDatabase(driver, m_connectionName);
    m_database = std::make_unique<SqlDatabase>(m_connectionName, prefixes);
}

SqlConnection::~SqlConnection()
{
    // Dropped first, since SQLite refuses to close a handle that still has kept statements on it.
    m_database.reset();
    if (m_watch)
        m_watch->closing(database());
    database().close();
    QSqlDatabase::removeDatabase(m_connectionName);
}

Database *SqlConnection::db()
{
    return m_database.get();
}

QSqlDatabase SqlConnection::database() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

void SqlConnection::setWatch(std::unique_ptr<ConnectionWatch> watch)
{
    m_watch = std::move(watch);
    // The database object only holds a pointer; the watch is declared before it and so is
    // destroyed after it.
    m_database->setWatch(m_watch.get());
}

void SqlConnection::setOtherYears(std::unique_ptr<OtherYears> otherYears)
{
    m_otherYears = std::move(otherYears);
}

bool SqlConnection::otherYears(QList<qint32> &years, QString &error)
{
    if (!m_otherYears)
        return Connection::otherYears(years, error);
    // Cleared here because list only appends to years.
    years.clear();
    return m_otherYears->list(database(), years, error);
}

std::unique_ptr<Connection> SqlConnection::openOtherYear(qint32 year, QString &error)
{
    if (!m_otherYears)
        return Connection::openOtherYear(year, error);
    return m_otherYears->open(database(), year, error);
}

void SqlConnection::setTransactionDialect(std::shared_ptr<const TransactionDialect> dialect)
{
    m_transactionDialect = std::move(dialect);
    m_database->setTransactionDialect(m_transactionDialect);
}

std::unique_ptr<Connection> SqlConnection::openAgain(QString &error)
{
    if (!m_openAgain)
        return Connection::openAgain(error);
    return m_openAgain(database(), error);
}

std::unique_ptr<Transaction> SqlConnection::transaction()
{
    if (!m_transactionDialect)
        return Connection::transaction();
    // The other years are passed as a plain pointer, null when none are set.
    return std::make_unique<SqlTransaction>(*this, *m_transactionDialect, m_otherYears.get());
}

} // namespace KvorraLib
