/*
 * Implements the baseline engine over libpq. One-off statements (counting, creating and dropping
 * the copy) each use a short-lived connection of their own, while exec and the prepared lookups
 * use the one long-lived m_connection, opened on the copy. makeCopy builds the copy database from
 * the base database as its template and points the login component's settings at it; open must
 * come after makeCopy, and prepareLookups after open, before any lookup. Schema names come quoted
 * from the PostgreSQL dialect for the given client and year, and table names are appended to them
 * unquoted.
 */
#include "postgres_engine.h"

#include "server_dialect.h"
#include "settings_pointer.h"

#include <libpq-fe.h>

#include <memory>
#include <stdexcept>

namespace Bench {

namespace {

// Parallel arrays: entry i is the prepared statement's name and the column it selects;
// prepareLookups and lookup rely on both holding three entries.
const char *const lookupNames[] = {"exists", "payroll_type", "hour_type"};
const char *const lookupColumns[] = {"id", "SalaryType", "ActivitiesRef"};

using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

// Only dbname is given; host, port and user come from the libpq environment. With expand_dbname
// set to 1 the value may also be a full connection string. A failed connection is freed before
// throwing.
PGconn *connectTo(const std::string &database)
{
    const char *keywords[] = {"dbname", nullptr};
    const char *values[] = {database.c_str(), nullptr};
    PGconn *connection = PQconnectdbParams(keywords, values, 1);
    if (PQstatus(connection) != CONNECTION_OK) {
        const std::string message = PQerrorMessage(connection);
        PQfinish(connection);
        throw std::runtime_error("connecting to " + database + ": " + message);
    }
    // The server's notices ("does not exist, skipping") are no news to a benchmark.
    PQsetNoticeProcessor(
        connection, [](void *, const char *) {}, nullptr);
    return connection;
}

// Result owns the PGresult and clears it on every path, including the throw; both command and
// row-returning statuses count as success.
Result run(PGconn *connection, const std::string &statement)
{
    Result result(PQexec(connection, statement.c_str()), &PQclear);
    const ExecStatusType status = PQresultStatus(result.get());
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        throw std::runtime_error(statement + ": " + PQerrorMessage(connection));
    return result;
}

std::string quotedName(const QString &name)
{
    return KvorraLib::PostgresDialect::quoted(name).toStdString();
}

} // namespace

PostgresEngine::PostgresEngine(const QString &baseDatabase, int client, int year)
    : m_baseDatabase(baseDatabase.toStdString()), m_copyDatabase(m_baseDatabase + "_copy")
{
    const KvorraLib::PostgresDialect dialect;
    // The copy is named after the base with "_copy" appended, for example "bench" becomes
    // "bench_copy".
    m_clientSchema = quotedName(dialect.clientName(client));
    m_yearSchema = quotedName(dialect.yearName(client, year));
}

PostgresEngine::~PostgresEngine()
{
    close();
}

std::vector<SettingCount> PostgresEngine::settingCounts()
{
    // Counts come from the base database, not the copy, on a connection of their own that is
    // finished on both the normal and the throwing path.
    PGconn *connection = connectTo(m_baseDatabase);
    std::vector<SettingCount> counts;
    try {
        // One row per Payroll id in ascending order, with how many TransPayroll and TransInvoice
        // rows of the year refer to it through GridColRef.
        const Result result =
            run(connection, "SELECT p.id, (SELECT COUNT(*) FROM " + yearTable("TransPayroll") +
                                " WHERE GridColRef = p.id), (SELECT COUNT(*) FROM " +
                                yearTable("TransInvoice") + " WHERE GridColRef = p.id) FROM " +
                                clientTable("Payroll") + " p ORDER BY p.id");
        for (int row = 0; row < PQntuples(result.get()); ++row)
            counts.push_back({std::stoi(PQgetvalue(result.get(), row, 0)),
                              std::stoll(PQgetvalue(result.get(), row, 1)),
                              std::stoll(PQgetvalue(result.get(), row, 2))});
    } catch (...) {
        PQfinish(connection);
        throw;
    }
    PQfinish(connection);
    return counts;
}

void PostgresEngine::makeCopy()
{
    dropCopy();
    // A file copy of the template: with the test server's fsync off it is the quickest way.
    execOn("postgres", "CREATE DATABASE " + m_copyDatabase + " TEMPLATE " + m_baseDatabase +
                           " STRATEGY FILE_COPY");
    // An unset PGPORT reads as 0 here.
    pointComponentAtPostgres(qEnvironmentVariable("PGHOST"), qEnvironmentVariableIntValue("PGPORT"),
                             QString::fromStdString(m_copyDatabase),
                             qEnvironmentVariable("PGUSER"));
}

void PostgresEngine::dropCopy()
{
    // The engine's own session on the copy is finished first; FORCE covers any other sessions
    // still on it.
    close();
    // FORCE: a session the program just closed may still be on its way out.
    execOn("postgres", "DROP DATABASE IF EXISTS " + m_copyDatabase + " WITH (FORCE)");
}

void PostgresEngine::open()
{
    // Closing first means a repeated open replaces the connection instead of leaving the old one
    // open.
    close();
    m_connection = connectTo(m_copyDatabase);
}

void PostgresEngine::close()
{
    PQfinish(m_connection);
    m_connection = nullptr;
}

void PostgresEngine::exec(const std::string &statement)
{
    // The result is discarded; a failed statement throws through run. Requires an open connection.
    run(m_connection, statement);
}

std::string PostgresEngine::clientTable(const std::string &table) const
{
    // The table part is unquoted, so PostgreSQL folds it to lower case while the schema keeps its
    // quoted spelling.
    return m_clientSchema + "." + table;
}

std::string PostgresEngine::yearTable(const std::string &table) const
{
    return m_yearSchema + "." + table;
}

void PostgresEngine::prepareLookups()
{
    // Each statement takes one parameter whose type the server infers; prepared names belong to
    // the session, so after a new open they must be prepared again.
    for (int query = 0; query < 3; ++query) {
        const std::string text = "SELECT " + std::string(lookupColumns[query]) + " AS it FROM " +
                                 clientTable("Payroll") + " WHERE id = $1";
        const Result result(PQprepare(m_connection, lookupNames[query], text.c_str(), 1, nullptr),
                            &PQclear);
        if (PQresultStatus(result.get()) != PGRES_COMMAND_OK)
            throw std::runtime_error(text + ": " + PQerrorMessage(m_connection));
    }
}

// The id goes as text; each lookup that returns a row stores its first value in m_lastValue, so
// the last such value is kept.
void PostgresEngine::lookup(int id)
{
    const std::string idText = std::to_string(id);
    const char *values[] = {idText.c_str()};
    for (const char *name : lookupNames) {
        const Result result(PQexecPrepared(m_connection, name, 1, values, nullptr, nullptr, 0),
                            &PQclear);
        if (PQntuples(result.get()) > 0)
            m_lastValue = PQgetvalue(result.get(), 0, 0);
    }
}

void PostgresEngine::execOn(const std::string &database, const std::string &statement) const
{
    // A connection made for this one statement, finished whether the statement succeeds or throws.
    PGconn *connection = connectTo(database);
    try {
        run(connection, statement);
    } catch (...) {
        PQfinish(connection);
        throw;
    }
    PQfinish(connection);
}

} // namespace Bench
