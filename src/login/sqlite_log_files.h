// The write-ahead log ("<file>-wal") and its shared index ("<file>-shm") that a connection in WAL
// mode holds open beside a database file.
//
// While a connection in WAL mode is open, SQLite deletes neither file and other programs' SQLite
// cannot: a log is deleted only by the last connection to close, and every open connection keeps
// a lock that tells the closing one it is not the last. Checkpoints write the log's frames into
// the file and restart or truncate the log in place. So a log or index whose path no longer leads
// to the file the connection holds was deleted or replaced by something else than SQLite, as when
// a backup is put back with its "-wal" and "-shm" removed.
#pragma once

#include "file_identity.h"

#include <optional>

namespace KvorraLib {

struct HeldLogFiles
{
    std::optional<FileIdentity> log;
    std::optional<FileIdentity> index;
};

// Records the log files of databasePath that this process holds open and held does not know yet.
// Costs one look at the path while the file has no log (rollback-journal mode).
void noteHeldLogFiles(const QString &databasePath, HeldLogFiles &held);

// A message for the user when a held log file's path no longer leads to it; empty while both are
// in their place.
QString lostLogFileMessage(const QString &databasePath, const HeldLogFiles &held);

} // namespace KvorraLib
