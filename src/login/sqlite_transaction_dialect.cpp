#include "sqlite_transaction_dialect.h"

#include "sqlite_handle.h"

#include <sqlite3.h>

namespace KvorraLib {

bool SqliteTransactionDialect::transactionOpen(const QSqlDatabase &database) const
{
    sqlite3 *handle = sqliteHandle(database);
    return !handle || sqlite3_get_autocommit(handle) == 0;
}

} // namespace KvorraLib
