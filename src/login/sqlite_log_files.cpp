#include "sqlite_log_files.h"

#include <QDir>

namespace KvorraLib {

namespace {

QString logPath(const QString &databasePath)
{
    return databasePath + QStringLiteral("-wal");
}

QString indexPath(const QString &databasePath)
{
    return databasePath + QStringLiteral("-shm");
}

// SQLite offers no interface to the descriptors of its log files, so they are read from the
// process's own table of open files; never by opening the files (see heldFileIdentity).
void note(const QString &path, std::optional<FileIdentity> &held)
{
    if (!held)
        held = heldFileIdentity(path);
}

QString lostMessage(const QString &path, const std::optional<FileIdentity> &held)
{
    if (!held)
        return QString();
    const std::optional<FileIdentity> now = fileIdentity(path);
    if (now == held)
        return QString();
    const QString leads = now ? QStringLiteral("stien fører nå til en annen fil")
                              : QStringLiteral("stien fører ikke lenger til noen fil");
    return QStringLiteral(
               "Loggfilen «%1» som databasen skriver gjennom, er slettet eller erstattet mens "
               "programmet var koblet til (%2), for eksempel fordi en sikkerhetskopi ble lagt "
               "tilbake. Setningen er ikke kjørt, og programmet sender ingen flere setninger til "
               "databasen. Koble fra: programmet skriver da ikke den gamle loggen inn i filen. "
               "Kontroller så dataene før noen arbeider videre i dem.")
        .arg(QDir::toNativeSeparators(path), leads);
}

} // namespace

void noteHeldLogFiles(const QString &databasePath, HeldLogFiles &held)
{
    if (held.log && held.index)
        return;
    // A file without a log is in rollback-journal mode, or its log is not open yet.
    if (!fileIdentity(logPath(databasePath)))
        return;
    note(logPath(databasePath), held.log);
    note(indexPath(databasePath), held.index);
}

QString lostLogFileMessage(const QString &databasePath, const HeldLogFiles &held)
{
    const QString log = lostMessage(logPath(databasePath), held.log);
    return log.isEmpty() ? lostMessage(indexPath(databasePath), held.index) : log;
}

} // namespace KvorraLib
