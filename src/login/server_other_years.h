// The client's other years on a database server, read in the login's own session.
#pragma once

#include "other_years.h"
#include "server_dialect.h"

namespace KvorraLib {

// The years are those whose databases (or schemas) the dialect's names query finds for the
// client; a year's statements run on the login's Qt SQL connection with that year's prefixes.
class ServerOtherYears : public OtherYears
{
public:
    ServerOtherYears(std::shared_ptr<const ServerDialect> dialect, qint32 clientNumber,
                     qint32 connectedYear)
        : m_dialect(std::move(dialect)), m_clientNumber(clientNumber),
          m_connectedYear(connectedYear)
    {
    }

    qint32 connectedYear() const override { return m_connectedYear; }
    bool list(const QSqlDatabase &login, QList<qint32> &years, QString &error) const override;
    std::unique_ptr<Connection> open(const QSqlDatabase &login, qint32 year,
                                     QString &error) const override;
    // Runs the dialect's table locks with the year's prefixes in the login's session, inside its
    // open transaction, which lets them go when it ends.
    std::unique_ptr<HeldYear> hold(const QSqlDatabase &login, qint32 year,
                                   const QStringList &yearTables, QString &error,
                                   bool &lockedOut) const override;

private:
    std::shared_ptr<const ServerDialect> m_dialect;
    qint32 m_clientNumber = 0;
    qint32 m_connectedYear = 0;
};

} // namespace KvorraLib
