// Client schemas in one database on a PostgreSQL server, through Qt's PostgreSQL driver.
#pragma once

#include "server_backend.h"

namespace KvorraLib {

// Settings: "host" (host name or socket folder), "port" (default 5432), "database", "userName"
// and "connectTimeout" (seconds, default 5).
class PostgresBackend : public ServerBackend
{
public:
    // nullptr with a message naming the faulty setting in error.
    static std::unique_ptr<PostgresBackend> create(const KvorraSettings &settings, QString &error);

protected:
    bool configure(QSqlDatabase &database, const QString &userName, const QString &password,
                   QString &error) const override;
    QString address() const override;

private:
    struct Address
    {
        QString host;
        int port = 0;
        QString database;
        int connectTimeout = 0;
    };

    PostgresBackend(const Address &address, const QString &settingsUserName);

    Address m_address;
};

} // namespace KvorraLib
