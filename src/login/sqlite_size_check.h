// SQLite's own look at an open database file, made to tell whether the file is still at its path.
#pragma once

#include "sqlite_moved_file.h"

#include <QByteArray>

struct sqlite3;

namespace KvorraLib {

// In rollback-journal mode SQLite asks the system for the size of a database file each time it
// begins to read it, with fstat of its descriptor. Once a file is handed over here, that call
// looks at the file's path instead (a stat, no more costly than the fstat it replaces) and gives
// SQLite the same answer while the path still leads to the file SQLite holds open. When it leads
// elsewhere, or nowhere, SQLite is told the size cannot be read: the read, and the statement, fail
// before SQLite has read or written anything, so the check before a statement need not look at
// the path itself. Only on systems whose SQLite makes that call through a table of system calls
// the program can set (not on Windows).
class SqliteSizeCheck
{
public:
    // Hands over the file that schema of handle has open; isActive() tells whether SQLite's
    // calls for it now come here.
    SqliteSizeCheck(sqlite3 *handle, const QByteArray &schema, const OpenSqliteFile &file);
    // Hands the file back; must run before the connection closes the file.
    ~SqliteSizeCheck();
    SqliteSizeCheck(const SqliteSizeCheck &) = delete;
    SqliteSizeCheck &operator=(const SqliteSizeCheck &) = delete;

    bool isActive() const { return m_descriptor >= 0; }
    // Whether SQLite's look was refused since the last call, as the file had left its path.
    bool takeRefusal();

private:
    int m_descriptor = -1;
};

} // namespace KvorraLib
