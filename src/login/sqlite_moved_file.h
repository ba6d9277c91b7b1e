// Whether an open SQLite connection still works on the files a login opened, and on the files
// the settings name.
#pragma once

#include "file_identity.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <optional>

namespace KvorraLib {

// A file a schema of the connection has open, the path the settings name for it, and the
// file's identity on disk.
struct OpenSqliteFile
{
    QString schema;
    QString namedPath;
    QString openPath;      // as SQLite opened it, links resolved
    FileIdentity identity; // of the file SQLite holds open
    // The two paths as the system takes them, for the look before each statement.
    SystemPath namedSystemPath;
    SystemPath openSystemPath;
};

// The files the schemas of database have open, each paired with the path the settings name for
// it; nullopt with the reason in error when one cannot be told.
std::optional<QList<OpenSqliteFile>>
openSqliteFiles(const QSqlDatabase &database, const QList<std::pair<QString, QString>> &namedPaths,
                QString &error);

// For a message about a file that is no longer at path: what path leads to now.
QString whereNowLeads(const QString &path);

// A message for the user when the path file was opened by no longer leads to it (deleted,
// renamed or replaced: SQLite keeps writing into the old file, so the work would be reported done
// and then be lost), or the path the settings name no longer leads to it, with links followed (a
// repointed link: the work would go to a file the settings no longer name). Empty while the file
// is still in its place. Looks at the paths only: one stat call when the settings name it as
// SQLite opened it.
QString movedSqliteFileMessage(const OpenSqliteFile &file);

} // namespace KvorraLib
