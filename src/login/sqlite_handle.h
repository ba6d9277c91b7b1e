// SQLite's own handle behind a Qt SQL connection.
//
// The login's file checks call the program's SQLite library directly on the handle that Qt's
// QSQLITE driver opened. That is sound only when the driver uses the same library: a Qt that
// carries its own SQLite hands out handles of another library, whose inner layout and locks the
// program's library knows nothing of. Such a handle is never given out.
#pragma once

#include <QSqlDatabase>

struct sqlite3;

namespace KvorraLib {

// From now on the program's SQLite library records every connection it opens, until it closes.
// Must run before the connections whose handles are asked for open; calling it again does
// nothing.
void recordSqliteOpens();
// Whether the program's SQLite library opened handle and has not closed it yet. Compares the
// address only: handle is never dereferenced.
bool openedBySqliteLibrary(const sqlite3 *handle);

// The handle of an open QSQLITE connection that the program's SQLite library opened; null for
// any other driver and for a handle the program's library did not open.
sqlite3 *sqliteHandle(const QSqlDatabase &database);

} // namespace KvorraLib
