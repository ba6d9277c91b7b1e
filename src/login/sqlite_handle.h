// SQLite's own handle behind a Qt SQL connection.
#pragma once

#include <QSqlDatabase>

struct sqlite3;

namespace KvorraLib {

// The handle of an open QSQLITE connection; null for any other.
sqlite3 *sqliteHandle(const QSqlDatabase &database);

} // namespace KvorraLib
