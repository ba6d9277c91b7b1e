/*
 * Implements the baseline engine over the sqlite3 C API. A client's data is two files, the year
 * file opened as main with the client file attached as client, so table names are just schema
 * prefixes. makeCopy copies both files from the base folder into a copy folder and points the
 * component there; open opens that copy, prepareLookups then prepares the three lookups and the
 * BEGIN and COMMIT used by lookupGroup, and close finalizes all of them before closing the handle.
 * Every failing call goes through check, which throws with SQLite's message.
 */
#include "sqlite_engine.h"

#include "login_storage.h"
#include "settings_pointer.h"

#include <QDir>
#include <QFile>

#include <sqlite3.h>

#include <stdexcept>

namespace Bench {

namespace {

// The dialog's three lookups, with the id as the one parameter.
const char *const lookupQueries[] = {
    "SELECT id AS it FROM client.Payroll WHERE id = ?",
    "SELECT SalaryType AS it FROM client.Payroll WHERE id = ?",
    "SELECT ActivitiesRef AS it FROM client.Payroll WHERE id = ?",
};

// Makes an SQL string literal by doubling single quotes, for example O'Hara becomes 'O''Hara'; the
// attached file's path is passed this way.
std::string quotedText(const QString &text)
{
    return (u'\'' + QString(text).replace(u'\'', QStringLiteral("''")) + u'\'').toStdString();
}

} // namespace

// The copy always lives in the "copy" subfolder of workFolder; both file names derive from the
// client and year.
SqliteEngine::SqliteEngine(const QString &baseFolder, const QString &workFolder, int client,
                           int year)
    : m_baseFolder(baseFolder), m_copyFolder(QDir(workFolder).filePath(QStringLiteral("copy"))),
      m_clientFile(KvorraLib::sqliteClientFileName(client)),
      m_yearFile(KvorraLib::sqliteYearFileName(client, year))
{
}

SqliteEngine::~SqliteEngine()
{
    close();
}

std::vector<SettingCount> SqliteEngine::settingCounts()
{
    // Opens the base files themselves, not the copy, and closes them afterwards, which also closes
    // any copy handle open before.
    openFolder(m_baseFolder);
    sqlite3_stmt *statement = nullptr;
    check(sqlite3_prepare_v2(m_database,
                             "SELECT p.id,"
                             " (SELECT COUNT(*) FROM main.TransPayroll WHERE GridColRef = p.id),"
                             " (SELECT COUNT(*) FROM main.TransInvoice WHERE GridColRef = p.id)"
                             " FROM client.Payroll p ORDER BY p.id",
                             -1, &statement, nullptr),
          "counting");
    std::vector<SettingCount> counts;
    // Stepping stops at the first result that is not a row.
    while (sqlite3_step(statement) == SQLITE_ROW)
        counts.push_back({sqlite3_column_int(statement, 0), sqlite3_column_int64(statement, 1),
                          sqlite3_column_int64(statement, 2)});
    sqlite3_finalize(statement);
    close();
    return counts;
}

void SqliteEngine::makeCopy()
{
    // Dropping first is needed because QFile::copy refuses to overwrite an existing file.
    dropCopy();
    QDir().mkpath(m_copyFolder);
    for (const QString &file : {m_clientFile, m_yearFile}) {
        if (!QFile::copy(QDir(m_baseFolder).filePath(file), QDir(m_copyFolder).filePath(file)))
            throw std::runtime_error("cannot copy " + file.toStdString());
    }
    pointComponentAtSqlite(m_copyFolder);
}

void SqliteEngine::dropCopy()
{
    QDir(m_copyFolder).removeRecursively();
}

void SqliteEngine::open()
{
    openFolder(m_copyFolder);
}

// The year file as "main" with the client file attached as "client", as the component opens them.
void SqliteEngine::openFolder(const QString &folder)
{
    close();
    const QDir dir(folder);
    // Opened read-write without SQLITE_OPEN_CREATE, so a missing year file fails instead of
    // creating an empty database.
    check(sqlite3_open_v2(dir.filePath(m_yearFile).toUtf8().constData(), &m_database,
                          SQLITE_OPEN_READWRITE, nullptr),
          "opening");
    // Waits up to 5000 ms for a lock held by another connection before a statement gives up busy.
    sqlite3_busy_timeout(m_database, 5000);
    exec("ATTACH DATABASE " + quotedText(dir.filePath(m_clientFile)) + " AS client");
}

void SqliteEngine::close()
{
    // Statements must be finalized before sqlite3_close, which otherwise leaves the connection
    // open; finalizing or closing a null pointer is a no-op, so close works at any stage.
    for (sqlite3_stmt *&statement : m_lookups) {
        sqlite3_finalize(statement);
        statement = nullptr;
    }
    sqlite3_finalize(m_groupBegin);
    sqlite3_finalize(m_groupCommit);
    m_groupBegin = nullptr;
    m_groupCommit = nullptr;
    sqlite3_close(m_database);
    m_database = nullptr;
}

void SqliteEngine::exec(const std::string &statement)
{
    // sqlite3_exec runs every statement in the text; the text itself becomes the error's label.
    check(sqlite3_exec(m_database, statement.c_str(), nullptr, nullptr, nullptr),
          statement.c_str());
}

void SqliteEngine::prepareLookups()
{
    // m_lookups and lookupQueries both hold three entries, matched by index.
    for (size_t query = 0; query < m_lookups.size(); ++query)
        check(sqlite3_prepare_v2(m_database, lookupQueries[query], -1, &m_lookups[query], nullptr),
              lookupQueries[query]);
    check(sqlite3_prepare_v2(m_database, "BEGIN", -1, &m_groupBegin, nullptr), "BEGIN");
    check(sqlite3_prepare_v2(m_database, "COMMIT", -1, &m_groupCommit, nullptr), "COMMIT");
}

void SqliteEngine::lookup(int id)
{
    for (sqlite3_stmt *statement : m_lookups) {
        // Bind, step, reset: the reset makes the statement reusable for the next id, and a NULL
        // value is kept as an empty string.
        sqlite3_bind_int(statement, 1, id);
        if (sqlite3_step(statement) == SQLITE_ROW) {
            const unsigned char *text = sqlite3_column_text(statement, 0);
            m_lastValue = text ? reinterpret_cast<const char *>(text) : "";
        }
        sqlite3_reset(statement);
    }
}

// A deferred BEGIN: the first lookup takes the shared lock and looks at the journal and the log
// once for all three.
void SqliteEngine::lookupGroup(int id)
{
    runPrepared(m_groupBegin, "BEGIN");
    lookup(id);
    // The COMMIT ends the read transaction and releases its shared lock.
    runPrepared(m_groupCommit, "COMMIT");
}

void SqliteEngine::runPrepared(sqlite3_stmt *statement, const char *what)
{
    // Reset before checking, so the statement stays reusable even when the check throws; only
    // SQLITE_DONE counts as success.
    const int code = sqlite3_step(statement);
    sqlite3_reset(statement);
    check(code == SQLITE_DONE ? SQLITE_OK : code, what);
}

void SqliteEngine::check(int code, const char *what) const
{
    // Without an open handle the message says "no database" instead of asking SQLite.
    if (code != SQLITE_OK)
        throw std::runtime_error(std::string(what) + ": " +
                                 (m_database ? sqlite3_errmsg(m_database) : "no database"));
}

} // namespace Bench
