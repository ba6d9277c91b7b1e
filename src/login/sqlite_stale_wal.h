// The write-ahead log of a database file that was restored in place under an open connection.
#pragma once

#include <QString>

namespace KvorraLib {

// Moves the write-ahead log of databasePath ("<path>-wal") aside, to "<path>-wal.stale-<time>",
// and removes its index ("<path>-shm"), so that nobody applies frames written before the restore
// to the restored file. Only while no connection of any program has the file open: SQLite's own
// test before it deletes a log. A file in rollback-journal mode has no log and is left alone.
// True when no log is left.
bool setStaleWalAside(const QString &databasePath);

} // namespace KvorraLib
