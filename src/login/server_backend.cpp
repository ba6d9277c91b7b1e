/*
 * Opens a client's year on a database server through a driver-specific backend. open calls
 * connect, which has the subclass configure the QSqlDatabase and then lets openSession open it and
 * set a lock timeout. open then checks that the client and year names exist on the server and that
 * missingTableMessage reports nothing. Only then does it attach other-year access, the transaction
 * dialect, a location and an open-again function to the connection. openServer connects without
 * prefixes, for work not tied to one client.
 */
#include "server_backend.h"

#include "server_other_years.h"
#include "sql_connection.h"
#include "used_tables.h"

#include <QSqlError>
#include <QSqlQuery>

namespace KvorraLib {

namespace {

QString whose(const LoginRequest &request)
{
    return QStringLiteral("klient %1, år %2").arg(request.clientNumber).arg(request.year);
}

// The names among `names` that the server does not hold; nullopt with the reason in error when
// the server cannot be asked.
std::optional<QStringList> missingNames(const QSqlDatabase &database, const QString &query,
                                        const QStringList &names, QString &error)
{
    QStringList missing;
    // Each name is looked up with its own prepared query and is missing when that query returns no
    // row.
    for (const QString &name : names) {
        QSqlQuery exists(database);
        exists.prepare(query);
        exists.addBindValue(name);
        if (!exists.exec()) {
            error = exists.lastError().text();
            return std::nullopt;
        }
        if (!exists.next())
            missing << QStringLiteral("«%1»").arg(name);
    }
    return missing;
}

} // namespace

ServerBackend::ServerBackend(const QString &driverName, std::unique_ptr<ServerDialect> dialect,
                             const QString &settingsUserName)
    : m_driverName(driverName), m_dialect(std::move(dialect)), m_settingsUserName(settingsUserName)
{
}

std::unique_ptr<Connection> ServerBackend::open(const LoginRequest &request, QString &error)
{
    const PrefixReplacements prefixes = m_dialect->prefixes(request.clientNumber, request.year);
    auto connection = std::make_unique<SqlConnection>(m_driverName, prefixes);
    QString reason;
    if (!connect(*connection, request.userName, request.password, reason)) {
        error =
            QStringLiteral("Kan ikke koble til databasen for %1: %2").arg(whose(request), reason);
        return nullptr;
    }
    // Both names are checked in one pass, so the message lists every missing one, e.g.
    // «client_1001» og «client_1001_2026».
    const QStringList names = {m_dialect->clientName(request.clientNumber),
                               m_dialect->yearName(request.clientNumber, request.year)};
    const std::optional<QStringList> missing =
        missingNames(connection->database(), m_dialect->existenceQuery(), names, reason);
    if (!missing) {
        error = QStringLiteral("Kan ikke finne databasen for %1: %2").arg(whose(request), reason);
        return nullptr;
    }
    if (!missing->isEmpty()) {
        error = QStringLiteral("Finner ikke databasen for %1: %2 finnes ikke på serveren.")
                    .arg(whose(request), missing->join(QStringLiteral(" og ")));
        return nullptr;
    }
    // An empty message means nothing is missing; any text becomes the error.
    error = missingTableMessage(connection->database(), prefixes, whose(request));
    if (!error.isEmpty())
        return nullptr;
    connection->setOtherYears(
        std::make_unique<ServerOtherYears>(m_dialect, request.clientNumber, request.year));
    connection->setTransactionDialect(m_dialect);
    connection->setLocation(
        {m_driverName, QStringLiteral("%1 (%2)").arg(address(), names.join(QStringLiteral(", ")))});
    allowOpeningAgain(*connection, prefixes, connection->location());
    return connection;
}

std::unique_ptr<SqlConnection>
ServerBackend::openServer(const QString &userName, const QString &password, QString &error) const
{
    auto connection = std::make_unique<SqlConnection>(m_driverName, PrefixReplacements{});
    if (!connect(*connection, userName, password, error))
        return nullptr;
    return connection;
}

bool ServerBackend::connect(SqlConnection &connection, const QString &userName,
                            const QString &password, QString &error) const
{
    QSqlDatabase database = connection.database();
    // An empty login user name falls back to the one from settings.
    if (!configure(database, userName.isEmpty() ? m_settingsUserName : userName, password, error))
        return false;
    if (openSession(database, *m_dialect, m_lockTimeoutSeconds, error))
        return true;
    // The note is added only when no password was given and the open itself failed. A failing lock
    // timeout statement leaves the database open and gets no note.
    if (password.isEmpty() && !database.isOpen())
        error += QStringLiteral(" (Innloggingen ga ikke noe passord, så bare serverens egne "
                                "passordkilder ble prøvd: passordfil eller miljøvariabler.)");
    return false;
}

// The same server, credentials and names as opened: the new connection only takes another
// session, so no setting is read again and no secret passes through the program once more.
void ServerBackend::allowOpeningAgain(SqlConnection &connection, const PrefixReplacements &prefixes,
                                      const ConnectionLocation &location) const
{
    // The lambda copies the driver name, shared dialect, timeout, prefixes and location and
    // captures no this, so it does not depend on the backend staying alive.
    connection.setOpenAgain([driver = m_driverName, dialect = m_dialect,
                             seconds = m_lockTimeoutSeconds, prefixes,
                             location](const QSqlDatabase &opened, QString &error) {
        auto again = std::make_unique<SqlConnection>(driver, prefixes);
        QSqlDatabase database = again->database();
        // Every connection setting is copied from the opened database, password included.
        database.setHostName(opened.hostName());
        database.setPort(opened.port());
        database.setDatabaseName(opened.databaseName());
        database.setUserName(opened.userName());
        database.setPassword(opened.password());
        database.setConnectOptions(opened.connectOptions());
        if (!openSession(database, *dialect, seconds, error)) {
            error = QStringLiteral("Kan ikke koble til databasen på nytt: %1").arg(error);
            return std::unique_ptr<Connection>();
        }
        // The reopened connection gets the dialect and location but no other-years access.
        again->setTransactionDialect(dialect);
        again->setLocation(location);
        return std::unique_ptr<Connection>(std::move(again));
    });
    connection.setMayOpenAgainLater(true);
}

bool ServerBackend::openSession(QSqlDatabase &database, const ServerDialect &dialect,
                                int lockTimeoutSeconds, QString &error)
{
    if (!database.open()) {
        error = database.lastError().text();
        return false;
    }
    // A statement must not wait without end for rows another session holds.
    QSqlQuery limitLockWaits(database);
    // When the timeout statement fails, false is returned with that statement's error, though the
    // database stays open.
    if (limitLockWaits.exec(dialect.lockTimeoutStatement(lockTimeoutSeconds)))
        return true;
    error = limitLockWaits.lastError().text();
    return false;
}

} // namespace KvorraLib
