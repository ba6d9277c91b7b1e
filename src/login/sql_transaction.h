// The Transaction of every backend built on Qt SQL.
#pragma once

#include "login.h"
#include "other_years.h"
#include "transaction_dialect.h"

#include <vector>

namespace KvorraLib {

class SqlConnection;

// Runs the dialect's statements on the connection's own database object, unannounced, so that
// they pass the connection's watch like every statement of the login. Other years are held
// through the connection's OtherYears, and let go after the connection's transaction has ended.
class SqlTransaction : public Transaction
{
public:
    // connection, dialect and otherYears (may be null) must outlive the transaction.
    SqlTransaction(SqlConnection &connection, const TransactionDialect &dialect,
                   const OtherYears *otherYears);
    ~SqlTransaction() override;
    SqlTransaction(const SqlTransaction &) = delete;
    SqlTransaction &operator=(const SqlTransaction &) = delete;

    bool begin(const TransactionLocks &locks, QString &error) override;
    bool holdOtherYear(qint32 year, QString &error) override;
    bool commit(QString &error) override;
    bool rollback(QString &error) override;
    bool lockedOut() const override { return m_lockedOut; }
    qint32 failedYear() const override { return m_failedYear; }
    bool commitsEveryDatabaseAtOnce() const override;

private:
    // Takes m_locks in the order every transaction takes them; false with the failure in error.
    bool lockInOrder(QString &error);
    // Runs statement; false with the failure in error and lockedOut().
    bool run(const QString &statement, QString &error);
    bool refuseUnlessOpen(QString &error);
    // The transaction has ended: every other year is let go.
    void ended();

    SqlConnection &m_connection;
    const TransactionDialect &m_dialect;
    const OtherYears *m_otherYears = nullptr;
    TransactionLocks m_locks;
    std::vector<std::unique_ptr<HeldYear>> m_heldYears;
    bool m_open = false;
    bool m_lockedOut = false;
    qint32 m_failedYear = 0;
};

} // namespace KvorraLib
