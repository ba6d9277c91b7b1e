#include "sqlite_moved_file.h"

#include "sqlite_handle.h"

#include <QDir>
#include <QFileInfo>

#include <sqlite3.h>

namespace KvorraLib {

namespace {

// SQLite's own answer where its file layer gives one. The Windows one does not (SQLITE_NOTFOUND):
// Windows refuses to delete or rename a file that SQLite holds open, and the identity check
// below still sees a file put in its place.
bool hasMoved(sqlite3 *handle, const OpenSqliteFile &file)
{
    const QByteArray schema = file.schema.toUtf8();
    int moved = 0;
    const int result =
        sqlite3_file_control(handle, schema.constData(), SQLITE_FCNTL_HAS_MOVED, &moved);
    return result == SQLITE_NOTFOUND ? false : result != SQLITE_OK || moved;
}

// The file path leads to now, links followed, for a message.
QString nowLeadsTo(const QString &path)
{
    const QString target = QFileInfo(path).canonicalFilePath();
    if (target.isEmpty())
        return QStringLiteral("ingen fil");
    return QStringLiteral("«%1»").arg(QDir::toNativeSeparators(target));
}

} // namespace

std::optional<QList<OpenSqliteFile>>
openSqliteFiles(const QSqlDatabase &database, const QList<std::pair<QString, QString>> &namedPaths,
                QString &error)
{
    sqlite3 *handle = sqliteHandle(database);
    QList<OpenSqliteFile> files;
    for (const auto &[schema, namedPath] : namedPaths) {
        const char *opened =
            handle ? sqlite3_db_filename(handle, schema.toUtf8().constData()) : nullptr;
        const QString openPath = QString::fromUtf8(opened);
        // What SQLite holds open, where this process's descriptors tell; a look at the path
        // just after the open otherwise.
        auto identity = heldFileIdentity(openPath);
        if (!identity)
            identity = fileIdentity(openPath);
        if (openPath.isEmpty() || !identity) {
            error = QStringLiteral("Kan ikke finne igjen databasefilen «%1» som ble åpnet.")
                        .arg(QDir::toNativeSeparators(namedPath));
            return std::nullopt;
        }
        files.append({schema, namedPath, openPath, *identity});
    }
    return files;
}

QString movedSqliteFileMessage(const QSqlDatabase &database, const QList<OpenSqliteFile> &files)
{
    sqlite3 *handle = sqliteHandle(database);
    if (!handle)
        return QStringLiteral("Databasen kan ikke kontrolleres. Koble fra og til igjen.");
    for (const OpenSqliteFile &file : files) {
        if (hasMoved(handle, file) || fileIdentity(file.openPath) != file.identity)
            return QStringLiteral("Databasefilen «%1» er slettet, flyttet eller erstattet etter "
                                  "innloggingen (stien fører nå til %2), så setningen er ikke "
                                  "kjørt. Koble fra og til igjen.")
                .arg(QDir::toNativeSeparators(file.openPath), nowLeadsTo(file.openPath));
        if (file.namedPath != file.openPath && fileIdentity(file.namedPath) != file.identity)
            return QStringLiteral(
                       "Stien «%1» fører ikke lenger til databasefilen som ble åpnet ved "
                       "innloggingen, men til %2 (en lenke i stien kan være endret), så setningen "
                       "er ikke kjørt. Koble fra og til igjen.")
                .arg(QDir::toNativeSeparators(file.namedPath), nowLeadsTo(file.namedPath));
    }
    return QString();
}

} // namespace KvorraLib
