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
bool holdsJournalOrLog(sqlite3 *handle, const QByteArray &schema)
{
    sqlite3_file *journal = nullptr;
    return sqlite3_file_control(handle, schema.constData(), SQLITE_FCNTL_JOURNAL_POINTER,
                                &journal) == SQLITE_OK &&
           journal && journal->pMethods;
}

ConnectionWatch::Scope fileFlag(qsizetype index)
{
    return ConnectionWatch::Scope(1) << index;
}

// Whether statement is one whose program reaches the files through its tables only, so that the
// program's Transaction steps name every file it reads: a plain query.
bool readsTablesOnly(sqlite3_stmt *statement)
{
    return sqlite3_stmt_readonly(statement) &&
           QByteArray(sqlite3_sql(statement)).trimmed().left(6).toUpper() == "SELECT";
}

// The schemas that statement's program opens a transaction on, as SQLite compiled it (no step of
// a program reads or writes a file without one); nullopt when SQLite does not tell.
std::optional<QList<QByteArray>> transactionSchemas(sqlite3_stmt *statement)
{
    sqlite3 *handle = sqlite3_db_handle(statement);
    const QByteArray explain = QByteArray("EXPLAIN ") + sqlite3_sql(statement);
    sqlite3_stmt *program = nullptr;
    if (sqlite3_prepare_v2(handle, explain.constData(), -1, &program, nullptr) != SQLITE_OK) {
        sqlite3_finalize(program);
        return std::nullopt;
    }
    QList<QByteArray> schemas;
    int stepped = SQLITE_ROW;
    while ((stepped = sqlite3_step(program)) == SQLITE_ROW) {
        const auto opcode = reinterpret_cast<const char *>(sqlite3_column_text(program, 1));
        if (qstrcmp(opcode, "Transaction") == 0)
            schemas.append(sqlite3_db_name(handle, sqlite3_column_int(program, 2)));
    }
    sqlite3_finalize(program);
    if (stepped != SQLITE_DONE)
        return std::nullopt;
    return schemas;
}

} // namespace

SqliteWatch::SqliteWatch(const QSqlDatabase &database, const QList<OpenSqliteFile> &files)
    : m_handle(sqliteHandle(database)), m_files(files), m_logs(files.size())
{
    for (const OpenSqliteFile &file : files) {
        m_schemas.append(file.schema.toUtf8());
        m_sizeChecks.push_back(std::make_unique<SqliteSizeCheck>(m_handle, m_schemas.last(), file));
    }
    // SQLite asks the authorizer each time it prepares a statement, also when it prepares a kept
    // one again after a change of schema, just before running it.
    if (m_handle)
        sqlite3_set_authorizer(m_handle, &SqliteWatch::authorize, this);
    finished();
}

SqliteWatch::~SqliteWatch()
{
    releaseHandle();
}

// A group's statements run one after another in one synchronous step, with nothing of the
// program's between them. A file checked before the group's first statement and not again before
// its second leaves the same window as a check just before a single statement: in both, the file
// may be replaced after the stat and before SQLite reads it. So the group keeps the guarantee the
// check gives, and the next group, like the next statement, looks at the paths again.
QString SqliteWatch::refusal(Scope scope)
{
    m_refusedWhilePreparing.clear();
    const Scope checkedBefore = m_inGroup ? m_checked : Scope(0);
    const QString refused = check(scope & ~checkedBefore);
    m_checked = refused.isEmpty() ? (checkedBefore | scope) : checkedBefore;
    m_used = scope;
    return refused;
}

void SqliteWatch::groupStarts()
{
    m_inGroup = true;
    m_checked = 0;
}

void SqliteWatch::groupEnds()
{
    m_inGroup = false;
}

ConnectionWatch::Scope SqliteWatch::scopeOf(sqlite3_stmt *statement)
{
    // The watch's connection is the one the statement was prepared on.
    if (!m_handle || !readsTablesOnly(statement))
        return everything;
    const std::optional<QList<QByteArray>> schemas = transactionSchemas(statement);
    if (!schemas)
        return everything;
    Scope scope = 0;
    for (qsizetype index = 0; index < m_files.size(); ++index) {
        if (schemas->contains(m_schemas.at(index)))
            scope |= fileFlag(index);
    }
    return scope;
}

QString SqliteWatch::check(Scope scope)
{
    for (qsizetype index = 0; index < m_files.size() && m_stopped.isEmpty(); ++index) {
        if (!(scope & fileFlag(index)) || !m_logs.at(index))
            continue;
        m_stopped = lostLogMessage(*m_logs.at(index));
        m_logLost = !m_stopped.isEmpty();
    }
    if (!m_stopped.isEmpty())
        return m_stopped;
    for (qsizetype index = 0; index < m_files.size(); ++index) {
        if (!(scope & fileFlag(index)) || checkedBySqlite(index))
            continue;
        const QString moved = movedSqliteFileMessage(m_files.at(index));
        if (!moved.isEmpty())
            return moved;
    }
    return QString();
}

bool SqliteWatch::checkedBySqlite(qsizetype index) const
{
    if (!m_handle || !m_sizeChecks.at(index)->isActive())
        return false;
    const QByteArray &schema = m_schemas.at(index);
    return sqlite3_txn_state(m_handle, schema.constData()) == SQLITE_TXN_NONE &&
           !holdsJournalOrLog(m_handle, schema);
}

QString SqliteWatch::sizeRefusal()
{
    QString message;
    for (qsizetype index = 0; index < qsizetype(m_sizeChecks.size()); ++index) {
        if (m_sizeChecks.at(index)->takeRefusal() && message.isEmpty())
            message = movedSqliteFileMessage(m_files.at(index));
    }
    return message;
}

bool SqliteWatch::admits(const char *schema)
{
    if (!schema)
        return true;
    for (qsizetype index = 0; index < m_files.size(); ++index) {
        if (m_schemas.at(index) != schema)
            continue;
        m_used |= fileFlag(index);
        if (m_checked & fileFlag(index))
            return true;
        m_checked |= fileFlag(index);
        m_refusedWhilePreparing = check(fileFlag(index));
        return m_refusedWhilePreparing.isEmpty();
    }
    return true;
}

int SqliteWatch::authorize(void *watch, int, const char *, const char *, const char *schema,
                           const char *)
{
    return static_cast<SqliteWatch *>(watch)->admits(schema) ? SQLITE_OK : SQLITE_DENY;
}

void SqliteWatch::releaseHandle()
{
    if (m_handle)
        sqlite3_set_authorizer(m_handle, nullptr, nullptr);
    m_sizeChecks.clear();
    m_handle = nullptr;
}

QString SqliteWatch::failed(const QSqlError &error)
{
    if (!m_refusedWhilePreparing.isEmpty())
        return m_refusedWhilePreparing;
    const QString movedAsRead = sizeRefusal();
    if (!movedAsRead.isEmpty())
        return movedAsRead;
    if (!reportsDamage(error))
        return engineMessage(error);
    m_stopped = QStringLiteral("Databasen melder at en databasefil er skadet (%1). Programmet "
                               "sender ingen flere setninger til databasen. Koble fra, og få "
                               "databasen kontrollert før noen arbeider videre i den.")
                    .arg(engineMessage(error));
    return m_stopped;
}

// A connection opens the log of a file in WAL mode as it begins to read the file, so only a file
// the statement used can have a log held now that it had not before.
void SqliteWatch::finished()
{
    for (qsizetype index = 0; index < m_files.size(); ++index) {
        if (!(m_used & fileFlag(index)) || m_logs.at(index))
            continue;
        if (m_handle && holdsJournalOrLog(m_handle, m_schemas.at(index)))
            m_logs[index] = heldWriteAheadLog(m_files.at(index).openPath);
    }
}

void SqliteWatch::closing(const QSqlDatabase &database)
{
    // The last connection to close checkpoints its log into the file and deletes the log at the
    // file's path. With the held log deleted or replaced, that would write frames of the file as
    // it was before into whatever lies at the path now, and delete a log that may be another
    // program's. With the held index deleted or replaced, it would write only the frames its own
    // index knows of and delete a log that holds other programs' later commits. Left without that
    // checkpoint, every log still at its path keeps its frames for the next connection, which
    // reads them into an index of its own, so nothing committed is lost. The logs are looked at
    // once more here, since a statement is checked on the files it uses only.
    check(everything);
    releaseHandle();
    sqlite3 *handle = sqliteHandle(database);
    if (m_logLost && handle)
        sqlite3_db_config(handle, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
}

} // namespace KvorraLib
