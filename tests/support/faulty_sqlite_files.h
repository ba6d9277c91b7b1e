// A layer over SQLite's file system layer that makes a chosen write, sync, truncate or delete fail
// as a full disk, an I/O error or a crash would, so that tests can show what a commit leaves
// behind when the disk gives way at any step of it. The idea is SQLite's own test layers.
#pragma once

#include <QFlags>
#include <QStringList>

namespace FaultySqliteFiles {

enum class Operation : unsigned { Write = 1, Sync = 2, Truncate = 4, Delete = 8 };
Q_DECLARE_FLAGS(Operations, Operation)
Q_DECLARE_OPERATORS_FOR_FLAGS(Operations)
constexpr Operations AllOperations =
    Operation::Write | Operation::Sync | Operation::Truncate | Operation::Delete;

enum class Fault {
    // SQLITE_FULL.
    DiskFull,
    // The operation's own SQLITE_IOERR_WRITE, _FSYNC, _TRUNCATE or _DELETE.
    IoError,
    // The process ends by SIGKILL before the operation runs, as kill -9 would end it: what was
    // written before stays in the system's cache and reaches the file.
    Crash,
};

enum class Persistence {
    // Only the chosen operation fails; those after it run, as after a passing fault.
    Once,
    // The chosen operation and every counted one after it fail until disarm(), as on a disk that
    // stays full.
    FromThenOn,
};

// Makes the layer the process's default SQLite file system layer, in front of the one that was
// the default until then. Every connection opened afterwards goes through it, Qt's QSQLITE driver's
// too when it uses the same SQLite library. Calling it again does nothing.
void install();

// From now on counts every operation of the kinds in `counted` on every file SQLite opens through
// the layer (database files, rollback journals, super-journals, write-ahead logs; deleting a file
// counts as Delete) and makes the nth counted one, from 1, fail instead of running.
void arm(int nth, Fault fault, Operations counted = AllOperations,
         Persistence persistence = Persistence::Once);
// Stops counting and failing; what was counted stays readable.
void disarm();

// The operations counted since arm().
int counted();
// Whether the nth counted operation was reached.
bool fired();
// Each counted operation as "<kind> <file name without its folder>", for messages.
QStringList operations();

} // namespace FaultySqliteFiles
