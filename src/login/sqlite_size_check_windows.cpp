#include "sqlite_size_check.h"

namespace KvorraLib {

// Windows refuses to delete or replace a file that SQLite holds open, and its SQLite reads a
// file's size through calls of its own: the check before each statement looks at the path.
SqliteSizeCheck::SqliteSizeCheck(sqlite3 *, const QByteArray &, const OpenSqliteFile &) {}

SqliteSizeCheck::~SqliteSizeCheck() = default;

bool SqliteSizeCheck::takeRefusal()
{
    return false;
}

} // namespace KvorraLib
