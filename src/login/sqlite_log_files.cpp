#include "sqlite_log_files.h"

#include "sqlite_moved_file.h"

#include <QDir>

namespace KvorraLib {

namespace {

QString logPath(const QString &databasePath)
{
    return databasePath + QStringLiteral("-wal");
}

} // namespace

// SQLite offers no interface to the descriptor of its log, so it is read from the process's own
// table of open files; never by opening the log (see heldFileIdentity).
std::optional<HeldLog> heldWriteAheadLog(const QString &databasePath)
{
    const QString path = logPath(databasePath);
    const std::optional<FileIdentity> identity = heldFileIdentity(path);
    if (!identity)
        return std::nullopt;
    return HeldLog{path, SystemPath(path), *identity};
}

QString lostLogMessage(const HeldLog &log)
{
    if (fileIdentity(log.systemPath) == log.identity)
        return QString();
    return QStringLiteral(
               "Loggfilen «%1» som databasen skriver gjennom, er slettet eller erstattet mens "
               "programmet var koblet til (%2), for eksempel fordi en sikkerhetskopi ble lagt "
               "tilbake. Setningen er ikke kjørt, og programmet sender ingen flere setninger til "
               "databasen. Koble fra: programmet skriver da ikke den gamle loggen inn i filen. "
               "Kontroller så dataene før noen arbeider videre i dem.")
        .arg(QDir::toNativeSeparators(log.path), whereNowLeads(log.path));
}

} // namespace KvorraLib
