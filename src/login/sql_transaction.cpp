/*
 * Runs a database transaction on a SqlConnection by sending the dialect's begin, lock, commit and
 * rollback statements through run, which stores the failure text and whether the database reported
 * a lock-out. begin opens the transaction and then calls lockInOrder. lockInOrder locks the
 * client's tables first, then goes through the years in ascending order: for the connected year it
 * locks that year's tables, and for every other year it calls holdOtherYear. Held years stay in
 * m_heldYears until commit, rollback or the destructor ends the transaction and clears them.
 */
#include "sql_transaction.h"

#include "sql_connection.h"

#include <algorithm>

namespace KvorraLib {

SqlTransaction::SqlTransaction(SqlConnection &connection, const TransactionDialect &dialect,
                               const OtherYears *otherYears)
    : m_connection(connection), m_dialect(dialect), m_otherYears(otherYears)
{
}

SqlTransaction::~SqlTransaction()
{
    QString ignored;
    // Rolling back here means a transaction that is dropped while open does not keep its locks or
    // held years; the error text is discarded.
    if (m_open)
        rollback(ignored);
}

bool SqlTransaction::begin(const TransactionLocks &locks, QString &error)
{
    // Both are reset so that a report from an earlier begin does not carry over into this attempt.
    m_lockedOut = false;
    m_failedYear = 0;
    // A second begin is refused without touching the transaction that is already open or its
    // locks.
    if (m_open) {
        error = QStringLiteral("Transaksjonen er allerede startet.");
        return false;
    }
    if (!run(m_dialect.beginStatement(), error))
        return false;
    // m_open is set before locking, so that refuseUnlessOpen in the rollback below accepts the
    // cleanup after a failed lock.
    m_open = true;
    m_locks = locks;
    if (lockInOrder(error))
        return true;
    // rollback resets m_lockedOut, so the lock failure's value is saved and put back for
    // lockedOut(); the lock's error text stays in error, because rollback writes into a separate
    // string.
    const bool lockedOut = m_lockedOut;
    QString ignored;
    rollback(ignored);
    m_lockedOut = lockedOut;
    return false;
}

// The client's database first, then the years in ascending order, the connected one among them.
bool SqlTransaction::lockInOrder(QString &error)
{
    for (const QString &statement : m_dialect.lockStatements({m_locks.payrollIds, {}, {}})) {
        if (!run(statement, error))
            return false;
    }
    const qint32 connectedYear = m_otherYears ? m_otherYears->connectedYear() : 0;
    // For example, otherYears {2023, 2021} with connected year 2022 sort to 2021, 2022, 2023: hold
    // 2021, lock this year's tables, then hold 2023. Without OtherYears the connected year is 0
    // and sorts first.
    QList<qint32> years = m_locks.otherYears;
    years.append(connectedYear);
    std::sort(years.begin(), years.end());
    for (const qint32 year : std::as_const(years)) {
        if (year != connectedYear) {
            if (!holdOtherYear(year, error))
                return false;
            continue;
        }
        for (const QString &statement : m_dialect.lockStatements({{}, m_locks.yearTables, {}})) {
            if (!run(statement, error))
                return false;
        }
    }
    return true;
}

bool SqlTransaction::holdOtherYear(qint32 year, QString &error)
{
    m_lockedOut = false;
    if (!refuseUnlessOpen(error))
        return false;
    if (!m_otherYears) {
        error = QStringLiteral("Denne forbindelsen når ikke klientens andre år, så de kan ikke "
                               "holdes.");
        return false;
    }
    std::unique_ptr<HeldYear> held =
        m_otherYears->hold(m_connection.database(), year, m_locks.yearTables, error, m_lockedOut);
    if (!held) {
        // Records which year could not be held, so the caller can name it through failedYear().
        m_failedYear = year;
        return false;
    }
    m_heldYears.push_back(std::move(held));
    return true;
}

bool SqlTransaction::commit(QString &error)
{
    m_lockedOut = false;
    if (!refuseUnlessOpen(error) || !run(m_dialect.commitStatement(), error))
        return false;
    ended();
    return true;
}

bool SqlTransaction::rollback(QString &error)
{
    m_lockedOut = false;
    if (!refuseUnlessOpen(error))
        return false;
    // When the dialect reports no open transaction on the database, no ROLLBACK is sent and the
    // call counts as a success. In both cases ended() runs, so the held years are let go.
    const bool rolledBack = !m_dialect.transactionOpen(m_connection.database()) ||
                            run(m_dialect.rollbackStatement(), error);
    ended();
    return rolledBack;
}

bool SqlTransaction::commitsEveryDatabaseAtOnce() const
{
    return m_dialect.commitsEveryDatabaseAtOnce();
}

bool SqlTransaction::run(const QString &statement, QString &error)
{
    SqlDatabase &database = m_connection.sqlDatabase();
    if (database.executeOwn(statement))
        return true;
    // Keeps the database's own error text and lock-out flag for the caller.
    error = database.m_error();
    m_lockedOut = database.lockedOut();
    return false;
}

bool SqlTransaction::refuseUnlessOpen(QString &error)
{
    if (m_open)
        return true;
    error = QStringLiteral("Ingen transaksjon er startet.");
    return false;
}

void SqlTransaction::ended()
{
    m_open = false;
    // Clearing the vector destroys each HeldYear, which is how the other years are let go.
    m_heldYears.clear();
}

} // namespace KvorraLib
