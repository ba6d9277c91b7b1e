#include "sqlite_watch.h"

#include "sqlite_handle.h"

#include <QSqlError>

#include <sqlite3.h>

namespace KvorraLib {

namespace {

bool reportsDamage(const QSqlError &error)
{
    bool isNumber = false;
    const int code = error.nativeErrorCode().toInt(&isNumber) & 0xff;
    return isNumber && (code == SQLITE_CORRUPT || code == SQLITE_NOTADB);
}

// Whether the connection holds a journal or log open for schema. Between statements outside a
// transaction only a connection in WAL mode does. Asked of SQLite, without a system call.
bool holdsJournalOrLog(sqlite3 *handle, const QString &schema)
{
    sqlite3_file *journal = nullptr;
    return sqlite3_file_control(handle, schema.toUtf8().constData(), SQLITE_FCNTL_JOURNAL_POINTER,
                                &journal) == SQLITE_OK &&
           journal && journal->pMethods;
}

} // namespace

SqliteWatch::SqliteWatch(const QSqlDatabase &database, const QList<OpenSqliteFile> &files)
    : m_connectionName(database.connectionName()), m_files(files), m_logs(files.size())
{
    finished();
}

QString SqliteWatch::refusal(const QSqlDatabase &)
{
    for (qsizetype index = 0; index < m_files.size() && m_stopped.isEmpty(); ++index) {
        if (m_logs.at(index))
            m_stopped = lostLogMessage(m_files.at(index).openPath, *m_logs.at(index));
        m_logLost = !m_stopped.isEmpty();
    }
    if (!m_stopped.isEmpty())
        return m_stopped;
    return movedSqliteFileMessage(m_files);
}

QString SqliteWatch::failed(const QSqlError &error)
{
    if (!reportsDamage(error))
        return engineMessage(error);
    m_stopped = QStringLiteral("Databasen melder at en databasefil er skadet (%1). Programmet "
                               "sender ingen flere setninger til databasen. Koble fra, og få "
                               "databasen kontrollert før noen arbeider videre i den.")
                    .arg(engineMessage(error));
    return m_stopped;
}

void SqliteWatch::finished()
{
    sqlite3 *handle = sqliteHandle(QSqlDatabase::database(m_connectionName, false));
    for (qsizetype index = 0; index < m_files.size(); ++index) {
        const OpenSqliteFile &file = m_files.at(index);
        if (!m_logs.at(index) && handle && holdsJournalOrLog(handle, file.schema))
            m_logs[index] = heldWriteAheadLog(file.openPath);
    }
}

void SqliteWatch::closing(const QSqlDatabase &database)
{
    // The last connection to close checkpoints its log into the file and deletes the log at the
    // file's path. With the held log deleted or replaced, that would write frames of the file as
    // it was before into whatever lies at the path now, and delete a log that may be another
    // program's. Left without that checkpoint, every log still at its path keeps its frames for
    // the next connection, so nothing committed is lost.
    sqlite3 *handle = sqliteHandle(database);
    if (m_logLost && handle)
        sqlite3_db_config(handle, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
}

} // namespace KvorraLib
