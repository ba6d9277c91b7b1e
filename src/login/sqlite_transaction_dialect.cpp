/*
 * Builds the lock statements for a transaction and asks SQLite's handle whether a transaction is
 * still open.
 */
#include "sqlite_transaction_dialect.h"

#include "sqlite_handle.h"

#include <sqlite3.h>

namespace KvorraLib {

QStringList SqliteTransactionDialect::lockStatements(const TransactionLocks &locks) const
{
    QStringList statements;
    if (!locks.payrollIds.isEmpty())
        statements.append(QStringLiteral("UPDATE t..Payroll SET id = id WHERE 0"));
    for (const QString &table : locks.yearTables)
        statements.append(
            QStringLiteral("UPDATE ty..%1 SET GridColRef = GridColRef WHERE 0").arg(table));
    return statements;
}

bool SqliteTransactionDialect::transactionOpen(const QSqlDatabase &database) const
{
    sqlite3 *handle = sqliteHandle(database);
    // Without an SQLite handle the transaction is reported as open.
    return !handle || sqlite3_get_autocommit(handle) == 0;
}

} // namespace KvorraLib
