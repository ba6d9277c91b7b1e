// Whether an open SQLite connection still works on the files a login opened.
#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace KvorraLib {

// A message for the user when a file of one of the schemas, opened through database, has been
// deleted, renamed or replaced since: SQLite keeps writing into the old file, so the work would be
// reported done and then be lost. Empty while every file is still in its place.
QString movedSqliteFileMessage(const QSqlDatabase &database, const QStringList &schemas);

} // namespace KvorraLib
