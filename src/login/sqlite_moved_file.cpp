#include "sqlite_moved_file.h"

#include "sqlite_handle.h"

#include <QDir>
#include <QFileInfo>

#include <sqlite3.h>

namespace KvorraLib {

namespace {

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
        // What SQLite holds open, read from its own descriptor where the system tells; a look at
        // the path just after the open otherwise.
        auto identity = heldFileIdentity(openPath);
        if (!identity)
            identity = fileIdentity(openPath);
        if (openPath.isEmpty() || !identity) {
            error = QStringLiteral("Kan ikke finne igjen databasefilen «%1» som ble åpnet.")
                        .arg(QDir::toNativeSeparators(namedPath));
            return std::nullopt;
        }
        files.append(
            {schema, namedPath, openPath, *identity, SystemPath(namedPath), SystemPath(openPath)});
    }
    return files;
}

QString whereNowLeads(const QString &path)
{
    return fileIdentity(path) ? QStringLiteral("stien fører nå til en annen fil")
                              : QStringLiteral("stien fører ikke lenger til noen fil");
}

QString movedSqliteFileMessage(const OpenSqliteFile &file)
{
    // One look at the path when the settings name it as SQLite opened it, the usual case.
    const std::optional<FileIdentity> named = fileIdentity(file.namedSystemPath);
    const bool sameName = file.namedPath == file.openPath;
    if (sameName ? named != file.identity : fileIdentity(file.openSystemPath) != file.identity)
        return QStringLiteral("Databasefilen «%1» er slettet, flyttet eller erstattet etter "
                              "innloggingen (%2), så setningen er ikke kjørt. Koble fra og til "
                              "igjen.")
            .arg(QDir::toNativeSeparators(file.openPath), whereNowLeads(file.openPath));
    if (named != file.identity)
        return QStringLiteral("Stien «%1» fører ikke lenger til databasefilen som ble åpnet ved "
                              "innloggingen, men til %2 (en lenke i stien kan være endret), så "
                              "setningen er ikke kjørt. Koble fra og til igjen.")
            .arg(QDir::toNativeSeparators(file.namedPath), nowLeadsTo(file.namedPath));
    return QString();
}

} // namespace KvorraLib
