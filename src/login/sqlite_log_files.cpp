#include "sqlite_log_files.h"

#include "sqlite_moved_file.h"

#include <QDir>

namespace KvorraLib {

namespace {

// SQLite offers no interface to the descriptors of its log and index, so they are read from the
// process's own table of open files; never by opening the files (see heldFileIdentity).
std::optional<HeldFile> heldFile(const QString &path)
{
    const std::optional<FileIdentity> identity = heldFileIdentity(path);
    if (!identity)
        return std::nullopt;
    return HeldFile{path, SystemPath(path), *identity};
}

bool isLost(const HeldFile &file)
{
    return fileIdentity(file.systemPath) != file.identity;
}

// The message once a file SQLite holds beside the database is lost: lost says which and what
// became of it, and leftAlone what disconnecting does not write into the database file.
QString stoppedMessage(const QString &lost, const QString &leftAlone)
{
    return lost + QStringLiteral(" Setningen er ikke kjørt, og programmet sender ingen flere "
                                 "setninger til databasen. Koble fra: programmet skriver da ikke "
                                 "%1 inn i filen. Kontroller så dataene før noen arbeider videre i "
                                 "dem.")
                      .arg(leftAlone);
}

} // namespace

std::optional<HeldLog> heldWriteAheadLog(const QString &databasePath)
{
    std::optional<HeldFile> log = heldFile(databasePath + QStringLiteral("-wal"));
    if (!log)
        return std::nullopt;
    return HeldLog{*std::move(log), heldFile(databasePath + QStringLiteral("-shm"))};
}

QString lostLogMessage(const HeldLog &log)
{
    if (isLost(log.log))
        return stoppedMessage(
            QStringLiteral("Loggfilen «%1» som databasen skriver gjennom, er slettet eller "
                           "erstattet mens programmet var koblet til (%2), for eksempel fordi en "
                           "sikkerhetskopi ble lagt tilbake.")
                .arg(QDir::toNativeSeparators(log.log.path), whereNowLeads(log.log.path)),
            QStringLiteral("den gamle loggen"));
    if (log.index && isLost(*log.index))
        return stoppedMessage(
            QStringLiteral("Indeksfilen «%1» til loggen, som alle programmer som bruker databasen "
                           "deler, er slettet eller erstattet mens programmet var koblet til (%2). "
                           "Andre programmer kan da skrive i loggen uten at dette programmet ser "
                           "det.")
                .arg(QDir::toNativeSeparators(log.index->path), whereNowLeads(log.index->path)),
            QStringLiteral("loggen etter sin gamle indeks"));
    return QString();
}

} // namespace KvorraLib
