/*
 * Reads a PostgreSQL address from settings and applies it, with the login's credentials, to a Qt
 * PostgreSQL connection. create reads host, port, database and timeout in that order, each only
 * after the one before succeeded, so error carries the first failure. configure fills the
 * QSqlDatabase, and address formats the location for records.
 */
#include "postgres_backend.h"

#include "kvorra_settings.h"
#include "server_timeout.h"

namespace KvorraLib {

std::unique_ptr<PostgresBackend> PostgresBackend::create(const KvorraSettings &settings,
                                                         QString &error)
{
    const auto host = settings.requiredText(KvorraSettings::hostKey, error);
    // Port defaults to 5432 and must lie between 1 and 65535.
    const auto port =
        host ? settings.wholeNumber(KvorraSettings::portKey, 5432, 1, 65535, error) : std::nullopt;
    const auto database =
        port ? settings.requiredText(KvorraSettings::databaseKey, error) : std::nullopt;
    const auto timeout = database ? connectTimeout(settings, error) : std::nullopt;
    if (!timeout)
        return nullptr;
    return std::unique_ptr<PostgresBackend>(
        new PostgresBackend({*host, *port, *database, *timeout},
                            settings.value(KvorraSettings::userNameKey).toString().trimmed()));
}

PostgresBackend::PostgresBackend(const Address &address, const QString &settingsUserName)
    : ServerBackend(QStringLiteral("QPSQL"), std::make_unique<PostgresDialect>(), settingsUserName),
      m_address(address)
{
}

bool PostgresBackend::configure(QSqlDatabase &database, const QString &userName,
                                const QString &password, QString &error) const
{
    // userName is the login's own name or, when that is empty, the settings' one (see
    // ServerBackend::connect); with neither, no connection is tried.
    if (userName.isEmpty()) {
        error = QStringLiteral("Innstillingen %1 mangler.")
                    .arg(KvorraSettings::describeKey(KvorraSettings::userNameKey));
        return false;
    }
    database.setHostName(m_address.host);
    database.setPort(m_address.port);
    database.setDatabaseName(m_address.database);
    database.setUserName(userName);
    database.setPassword(password);
    database.setConnectOptions(QStringLiteral("connect_timeout=%1").arg(m_address.connectTimeout));
    return true;
}

QString PostgresBackend::address() const
{
    // Host db1, port 5432 and database kvorra give "db1:5432/kvorra".
    return QStringLiteral("%1:%2/%3")
        .arg(m_address.host)
        .arg(m_address.port)
        .arg(m_address.database);
}

} // namespace KvorraLib
