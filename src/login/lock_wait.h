// Telling a lock that was not had in time from every other failure of a statement.
#pragma once

#include <QSqlError>

namespace KvorraLib {

// Whether error, from a connection of the Qt SQL driver driverName, says that another
// connection held a lock longer than this one waits: SQLite's "database is locked" (busy or
// locked), PostgreSQL's lock_not_available and deadlock_detected, SQL Server's lock timeout and
// deadlock victim.
bool isLockWait(const QSqlError &error, const QString &driverName);

} // namespace KvorraLib
