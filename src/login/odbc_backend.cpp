/*
 * Builds an OdbcBackend from settings and fills a Qt ODBC connection from it. create checks the
 * connection string, then the connect timeout, then the dialect, and stops at the first failure
 * with its message left in error. configure later appends the login's user and password to the
 * stored string. address gives only the locating attributes, for records.
 */
#include "odbc_backend.h"

#include "kvorra_settings.h"
#include "odbc_address.h"
#include "server_timeout.h"

#include <QRegularExpression>

namespace KvorraLib {

namespace {

bool holdsPassword(const QString &connectionString)
{
    // Matches PWD or Password, in any case and with spaces allowed, only at the very start or
    // right after a ';'.
    static const QRegularExpression passwordAttribute(
        QStringLiteral("(^|;)\\s*(PWD|Password)\\s*="), QRegularExpression::CaseInsensitiveOption);
    return passwordAttribute.match(connectionString).hasMatch();
}

std::optional<QString> connectionString(const KvorraSettings &settings, QString &error)
{
    const auto text = settings.requiredText(KvorraSettings::connectionStringKey, error);
    // A string holding a password is refused, not stripped, so create returns nullptr and the
    // message names the setting.
    if (text && holdsPassword(*text)) {
        error = QStringLiteral("Innstillingen %1 inneholder et passord (PWD= eller Password=). "
                               "Fjern det: passordet gis ved innlogging eller av driverens egne "
                               "passordkilder.")
                    .arg(KvorraSettings::describeKey(KvorraSettings::connectionStringKey));
        return std::nullopt;
    }
    return text;
}

// Trailing separators are dropped so that the appended attributes follow exactly one.
QString withoutTrailingSeparators(QString text)
{
    // For "DSN=x; ;" the loop chops ';', ' ' and ';' in turn, leaving "DSN=x", which configure
    // then extends with ";UID=...".
    while (text.endsWith(u';') || text.endsWith(u' '))
        text.chop(1);
    return text;
}

} // namespace

std::unique_ptr<OdbcBackend> OdbcBackend::create(const KvorraSettings &settings, QString &error)
{
    const auto connection = connectionString(settings, error);
    // The timeout is read only after the connection string passed, so error holds the message of
    // the first failing setting.
    const auto timeout = connection ? connectTimeout(settings, error) : std::nullopt;
    if (!timeout)
        return nullptr;
    std::unique_ptr<ServerDialect> dialect = createDialect(settings, error);
    if (!dialect)
        return nullptr;
    return std::unique_ptr<OdbcBackend>(
        new OdbcBackend(*connection, *timeout, std::move(dialect),
                        settings.value(KvorraSettings::userNameKey).toString().trimmed()));
}

OdbcBackend::OdbcBackend(const QString &connectionString, int connectTimeout,
                         std::unique_ptr<ServerDialect> dialect, const QString &settingsUserName)
    : ServerBackend(QStringLiteral("QODBC"), std::move(dialect), settingsUserName),
      m_connectionString(withoutTrailingSeparators(connectionString)),
      m_connectTimeout(connectTimeout)
{
}

bool OdbcBackend::configure(QSqlDatabase &database, const QString &userName,
                            const QString &password, QString &) const
{
    // The credentials go into the connection string here: Qt would append them unquoted.
    QString attributes = m_connectionString;
    // An empty user or password adds no attribute, leaving the data source or driver to supply it.
    // User "a;b" is written as UID={a;b}.
    if (!userName.isEmpty())
        attributes += QStringLiteral(";UID=") + odbcAttributeValue(userName);
    if (!password.isEmpty())
        attributes += QStringLiteral(";PWD=") + odbcAttributeValue(password);
    database.setDatabaseName(attributes);
    // The timeout goes to the ODBC login timeout attribute, in seconds.
    database.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1").arg(m_connectTimeout));
    return true;
}

QString OdbcBackend::address() const
{
    return odbcAddressAttributes(m_connectionString);
}

} // namespace KvorraLib
