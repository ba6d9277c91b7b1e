#include "sqlite_watch.h"

#include "sqlite_handle.h"
#include "sqlite_stale_wal.h"

#include <QDir>
#include <QSqlError>
#include <QThread>

#include <sqlite3.h>

namespace KvorraLib {

namespace {

bool reportsDamage(const QSqlError &error)
{
    bool isNumber = false;
    const int code = error.nativeErrorCode().toInt(&isNumber) & 0xff;
    return isNumber && (code == SQLITE_CORRUPT || code == SQLITE_NOTADB);
}

// A checkpoint of another program may be under way while the file is looked at: give it this
// long to record its backfill before a written file counts as overwritten.
constexpr int CheckpointGraceMs = 200;

// What happened, and what the user is to do.
QString stopMessage(const QString &what)
{
    return what + QStringLiteral(" Programmet sender ingen flere setninger til databasen. Koble "
                                 "fra, og legg tilbake sikkerhetskopien på nytt mens alle "
                                 "programmer er koblet fra.");
}

} // namespace

SqliteWatch::SqliteWatch(const QList<OpenSqliteFile> &files) : m_files(files)
{
    finished();
}

QString SqliteWatch::refusal(const QSqlDatabase &database)
{
    if (m_damage.isEmpty())
        m_damage = overwrittenFile();
    if (!m_damage.isEmpty())
        return stopMessage(m_damage);
    return movedSqliteFileMessage(database, m_files);
}

QString SqliteWatch::failed(const QSqlError &error)
{
    if (!reportsDamage(error))
        return engineMessage(error);
    for (const OpenSqliteFile &file : std::as_const(m_files))
        m_damagedFiles.append(file.openPath);
    m_damage = QStringLiteral("Databasen melder at en databasefil er skadet (%1). Det skjer for "
                              "eksempel når en sikkerhetskopi legges tilbake over filen mens "
                              "programmer er koblet til den.")
                   .arg(engineMessage(error));
    return stopMessage(m_damage);
}

void SqliteWatch::finished()
{
    m_fingerprints.clear();
    for (const OpenSqliteFile &file : std::as_const(m_files))
        m_fingerprints.append(walFingerprint(file.openPath));
}

QString SqliteWatch::overwrittenFile()
{
    for (qsizetype index = 0; index < m_files.size(); ++index) {
        const std::optional<WalFingerprint> &earlier = m_fingerprints.at(index);
        const QString path = m_files.at(index).openPath;
        auto now = walFingerprint(path);
        if (!earlier || !now || !now->writtenOutsideCheckpointSince(*earlier))
            continue;
        QThread::msleep(CheckpointGraceMs);
        now = walFingerprint(path);
        if (!now || !now->writtenOutsideCheckpointSince(*earlier))
            continue;
        m_damagedFiles.append(path);
        return QStringLiteral("Databasefilen «%1» er skrevet over mens programmet var koblet "
                              "til, trolig av en sikkerhetskopi som ble lagt tilbake.")
            .arg(QDir::toNativeSeparators(path));
    }
    return QString();
}

void SqliteWatch::closing(const QSqlDatabase &database)
{
    // Closing the last connection would checkpoint the log into the file: with a damaged file
    // those are frames of the file before the restore.
    sqlite3 *handle = sqliteHandle(database);
    if (!m_damagedFiles.isEmpty() && handle)
        sqlite3_db_config(handle, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
}

void SqliteWatch::closed()
{
    for (const QString &path : std::as_const(m_damagedFiles))
        setStaleWalAside(path);
}

} // namespace KvorraLib
