// The write-ahead log ("<file>-wal") that a connection in WAL mode holds open beside a database
// file.
//
// While a connection in WAL mode is open, SQLite deletes no log and other programs' SQLite cannot:
// a log is deleted only by the last connection to close, and every open connection keeps a lock
// that tells the closing one it is not the last. Checkpoints write the log's frames into the file
// and restart or truncate the log in place. So a log whose path no longer leads to the file the
// connection holds was deleted or replaced by something else than SQLite, as when a backup is put
// back with its "-wal" and "-shm" removed.
#pragma once

#include "file_identity.h"

#include <optional>

namespace KvorraLib {

// A log this process holds open: its path, also as the system takes it, and its identity.
struct HeldLog
{
    QString path;
    SystemPath systemPath;
    FileIdentity identity;
};

// The log of databasePath that this process holds open; nullopt when it holds none
// (rollback-journal mode). Reads the process's table of open files, so it is asked once per
// connection and file, when the connection is known to hold a log.
std::optional<HeldLog> heldWriteAheadLog(const QString &databasePath);

// A message for the user when the log's path no longer leads to the held log; empty while it
// does. One stat call.
QString lostLogMessage(const HeldLog &log);

} // namespace KvorraLib
