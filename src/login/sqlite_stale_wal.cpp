/*
 * Moves a database file's leftover write-ahead log aside under a timestamped name and deletes its
 * index, but only while an exclusive lock on the database file can be taken.
 */
#include "sqlite_stale_wal.h"

#include "exclusive_file_lock.h"

#include <QDateTime>
#include <QFile>

namespace KvorraLib {

bool setStaleWalAside(const QString &databasePath)
{
    const QString wal = databasePath + QStringLiteral("-wal");
    if (!QFile::exists(wal))
        return true;
    const ExclusiveFileLock lock(databasePath);
    if (!lock.held())
        return false;
    const QString aside = wal + QStringLiteral(".stale-") +
                          QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    if (!QFile::rename(wal, aside))
        return false;
    // The index is removed only after the log has been moved, so a failed rename leaves both in
    // place.
    QFile::remove(databasePath + QStringLiteral("-shm"));
    return true;
}

} // namespace KvorraLib
