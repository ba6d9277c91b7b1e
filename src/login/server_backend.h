// Client databases on a database server reached through a Qt SQL driver.
#pragma once

#include "backend.h"
#include "server_dialect.h"

#include <QSqlDatabase>

namespace KvorraLib {

class SqlConnection;

// The server backends differ in how they address the server; the login itself is shared: open
// the server, then check that the client's and the year's databases (or schemas) exist.
class ServerBackend : public Backend
{
public:
    std::unique_ptr<Connection> open(const LoginRequest &request, QString &error) override;

    // The server with no client chosen, for programs that create clients; nullptr with a
    // message for the user in error.
    std::unique_ptr<SqlConnection> openServer(const QString &userName, const QString &password,
                                              QString &error) const;
    const ServerDialect &dialect() const { return *m_dialect; }
    // How long a client session's statement may wait for a lock before it fails.
    void setLockTimeout(int seconds) { m_lockTimeoutSeconds = seconds; }

protected:
    // settingsUserName: the "userName" setting, used when a login gives no user name.
    ServerBackend(const QString &driverName, std::unique_ptr<ServerDialect> dialect,
                  const QString &settingsUserName);

    // Sets the server's address, the credentials and the connect timeout on database. An empty
    // password is not handed on, so that the client library's own password sources apply. False
    // with a message naming the faulty setting in error.
    virtual bool configure(QSqlDatabase &database, const QString &userName, const QString &password,
                           QString &error) const = 0;
    // Where the server and its database are, for the connection's location: never a secret.
    virtual QString address() const = 0;

private:
    bool connect(SqlConnection &connection, const QString &userName, const QString &password,
                 QString &error) const;
    // Lets connection open a session of its own on the same databases (Connection::openAgain),
    // also once the server has restarted.
    void allowOpeningAgain(SqlConnection &connection, const PrefixReplacements &prefixes,
                           const ConnectionLocation &location) const;
    // Opens the configured database and limits its lock waits; false with the reason in error.
    static bool openSession(QSqlDatabase &database, const ServerDialect &dialect,
                            int lockTimeoutSeconds, QString &error);

    QString m_driverName;
    // Shared with the connections' access to the client's other years.
    std::shared_ptr<const ServerDialect> m_dialect;
    QString m_settingsUserName;
    int m_lockTimeoutSeconds = 30;
};

} // namespace KvorraLib
