// Client databases reached through Qt's ODBC driver: SQL Server sites, or PostgreSQL.
#pragma once

#include "server_backend.h"

namespace KvorraLib {

// Settings: "connectionString" (never with a password in it), "dialect" ("postgresql" or
// "sqlserver", with the name patterns of SqlServerDialect), "userName" (optional: the connection
// string or the data source may name the user) and "connectTimeout" (seconds, default 5).
class OdbcBackend : public ServerBackend
{
public:
    // nullptr with a message naming the faulty setting in error.
    static std::unique_ptr<OdbcBackend> create(const KvorraSettings &settings, QString &error);

protected:
    bool configure(QSqlDatabase &database, const QString &userName, const QString &password,
                   QString &error) const override;
    QString address() const override;

private:
    OdbcBackend(const QString &connectionString, int connectTimeout,
                std::unique_ptr<ServerDialect> dialect, const QString &settingsUserName);

    QString m_connectionString;
    int m_connectTimeout = 0;
};

} // namespace KvorraLib
