#include "sqlite_moved_file.h"

#include "sqlite_handle.h"

#include <QDir>
#include <QFile>

#include <sqlite3.h>
#include <sys/stat.h>

namespace KvorraLib {

namespace {

// The device and inode that path leads to, links followed; nullopt when it leads nowhere.
std::optional<std::pair<quint64, quint64>> fileIdentity(const QString &path)
{
    struct stat status = {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return std::pair<quint64, quint64>(status.st_dev, status.st_ino);
}

bool hasMoved(sqlite3 *handle, const OpenSqliteFile &file)
{
    const QByteArray schema = file.schema.toUtf8();
    int moved = 0;
    return sqlite3_file_control(handle, schema.constData(), SQLITE_FCNTL_HAS_MOVED, &moved) !=
               SQLITE_OK ||
           moved;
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
        const auto identity = fileIdentity(openPath);
        if (openPath.isEmpty() || !identity) {
            error = QStringLiteral("Kan ikke finne igjen databasefilen «%1» som ble åpnet.")
                        .arg(QDir::toNativeSeparators(namedPath));
            return std::nullopt;
        }
        files.append({schema, namedPath, openPath, identity->first, identity->second});
    }
    return files;
}

QString movedSqliteFileMessage(const QSqlDatabase &database, const QList<OpenSqliteFile> &files)
{
    sqlite3 *handle = sqliteHandle(database);
    if (!handle)
        return QStringLiteral("Databasen kan ikke kontrolleres. Koble fra og til igjen.");
    for (const OpenSqliteFile &file : files) {
        if (hasMoved(handle, file) ||
            fileIdentity(file.openPath) != std::pair(file.device, file.inode))
            return QStringLiteral(
                       "Databasefilen «%1» er slettet, flyttet eller erstattet etter "
                       "innloggingen, så setningen er ikke kjørt. Koble fra og til igjen.")
                .arg(QDir::toNativeSeparators(file.openPath));
        if (fileIdentity(file.namedPath) != std::pair(file.device, file.inode))
            return QStringLiteral(
                       "Stien «%1» fører ikke lenger til databasefilen som ble åpnet ved "
                       "innloggingen (en lenke i stien kan være endret), så setningen er ikke "
                       "kjørt. Koble fra og til igjen.")
                .arg(QDir::toNativeSeparators(file.namedPath));
    }
    return QString();
}

} // namespace KvorraLib
