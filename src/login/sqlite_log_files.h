// The write-ahead log ("<file>-wal") that a connection in WAL mode holds open beside a database
// file, and the log's index ("<file>-shm") that every program using the file shares.
//
// While a connection in WAL mode is open, SQLite deletes neither file and other programs' SQLite
// cannot: both are deleted only by the last connection to close, and every open connection keeps
// a lock that tells the closing one it is not the last. Checkpoints write the log's frames into the
// file and restart or truncate the log in place. So a log or index whose path no longer leads to
// the file the connection holds was deleted or replaced by something else than SQLite, as when a
// backup is put back with its "-wal" and "-shm" removed. Without the log the connection's next
// statements read and write a log no other program sees. Without the index, the programs that
// open the file afterwards make a new one and go on committing through the same log, which the
// connection's own index no longer describes: its next write overwrites their frames.
#pragma once

#include "file_identity.h"

#include <optional>

namespace KvorraLib {

// A file this process holds open beside a database file: its path, also as the system takes it,
// and its identity.
struct HeldFile
{
    QString path;
    SystemPath systemPath;
    FileIdentity identity;
};

// The log this process holds open beside a database file, and the log's index.
struct HeldLog
{
    HeldFile log;
    // Nullopt where SQLite keeps the index in the process's memory (exclusive locking mode).
    std::optional<HeldFile> index;
};

// The log of databasePath that this process holds open, with its index; nullopt when it holds
// none (rollback-journal mode). Reads the process's table of open files, so it is asked once per
// connection and file, when the connection is known to hold a log.
std::optional<HeldLog> heldWriteAheadLog(const QString &databasePath);

// A message for the user when the path of the log or of its index no longer leads to the file
// held; empty while both do. One stat call per file.
QString lostLogMessage(const HeldLog &log);

} // namespace KvorraLib
