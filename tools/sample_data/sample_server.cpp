/*
 * Writes a generated sample into a PostgreSQL server reached through the component's server
 * backend. open accepts only a backend with a PostgresDialect and wraps its connection. write then
 * opens one transaction in which createAndFill creates the client and year schemas and inserts the
 * settings and both kinds of transactions, rolling back when any step fails.
 */
#include "sample_server.h"

#include "postgres_schema.h"
#include "sample_rows.h"
#include "server_backend.h"
#include "sql_connection.h"

#include <QSqlError>
#include <QSqlQuery>

namespace SampleData {

namespace {

using KvorraLib::PostgresDialect;

QString table(const QString &schema, const char *name)
{
    // Only the schema name goes through PostgresDialect::quoted; the table name is appended as
    // given.
    return PostgresDialect::quoted(schema) + u'.' + QLatin1String(name);
}

bool createAndFill(const QSqlDatabase &database, const SampleRequest &request, const Sample &sample,
                   QString &error)
{
    const PostgresDialect dialect;
    const QString client = dialect.clientName(request.clientNumber);
    const QString year = dialect.yearName(request.clientNumber, request.year);
    // The && chain stops at the first failure, leaving that step's reason in error; the schemas
    // are created before the inserts into them.
    return KvorraLib::createPostgresSchema(database, client, KvorraLib::clientSchemaStatements(),
                                           error) &&
           KvorraLib::createPostgresSchema(database, year, KvorraLib::yearSchemaStatements(),
                                           error) &&
           insertSettings(database, table(client, "Payroll"), sample.settings, error) &&
           insertPayroll(database, table(year, "TransPayroll"), sample.payroll, error) &&
           insertInvoices(database, table(year, "TransInvoice"), sample.invoices, error);
}

} // namespace

std::unique_ptr<SampleServer> SampleServer::open(const KvorraLib::KvorraSettings &settings,
                                                 QString &error)
{
    const auto backend = KvorraLib::createServerBackend(settings, error);
    if (!backend)
        return nullptr;
    // A backend whose dialect is not a PostgresDialect is refused before any connection is opened.
    if (!dynamic_cast<const PostgresDialect *>(&backend->dialect())) {
        error = QStringLiteral("Sample data can only be written to a PostgreSQL server.");
        return nullptr;
    }
    auto connection = backend->openServer({}, {}, error);
    if (!connection)
        return nullptr;
    return std::unique_ptr<SampleServer>(new SampleServer(std::move(connection)));
}

SampleServer::SampleServer(std::unique_ptr<KvorraLib::SqlConnection> connection)
    : m_connection(std::move(connection))
{
}

SampleServer::~SampleServer() = default;

std::optional<bool> SampleServer::holdsClient(QString &error) const
{
    QSqlQuery query(m_connection->database());
    // Matches names made of client_ and a number without a leading zero, such as client_12 but not
    // client_012; the answer is whether a first row exists.
    if (!query.exec(QStringLiteral("SELECT 1 FROM pg_catalog.pg_namespace"
                                   " WHERE nspname ~ '^client_[1-9][0-9]*$'"))) {
        error = query.lastError().text();
        return std::nullopt;
    }
    return query.next();
}

bool SampleServer::write(const SampleRequest &request, const Sample &sample, QString &error) const
{
    QSqlDatabase database = m_connection->database();
    if (!database.transaction()) {
        error = database.lastError().text();
        return false;
    }
    if (!createAndFill(database, request, sample, error)) {
        // Undoes any schema or row already created in this transaction.
        database.rollback();
        return false;
    }
    if (database.commit())
        return true;
    error = database.lastError().text();
    return false;
}

} // namespace SampleData
