// The Connection of every backend built on Qt SQL.
#pragma once

#include "login.h"
#include "other_years.h"
#include "sql_database.h"
#include "transaction_dialect.h"

#include <QSqlDatabase>

#include <functional>

namespace KvorraLib {

// Owns a Qt SQL connection registered under a name of its own for the connection's whole life.
// A backend configures and opens it through database(); destroying the connection drops the
// database object first and removes the Qt SQL connection only after that, when no query and
// no copy of it remain; a watch hears of the closing just before it.
class SqlConnection : public Connection
{
public:
    SqlConnection(const QString &driver, const PrefixReplacements &prefixes);
    ~SqlConnection() override;
    SqlConnection(const SqlConnection &) = delete;
    SqlConnection &operator=(const SqlConnection &) = delete;

    Database *db() override;
    ConnectionLocation location() const override { return m_location; }
    // Set by the backend once the connection is open.
    void setLocation(const ConnectionLocation &location) { m_location = location; }
    // The Qt SQL connection; a caller drops its copy before the connection is destroyed.
    QSqlDatabase database() const;
    // Watches every statement of the database object and the closing of the connection.
    void setWatch(std::unique_ptr<ConnectionWatch> watch);
    // How this login reaches the client's other years; without it the connection reaches none.
    void setOtherYears(std::unique_ptr<OtherYears> otherYears);
    bool otherYears(QList<qint32> &years, QString &error) override;
    std::unique_ptr<Connection> openOtherYear(qint32 year, QString &error) override;
    // How the connection runs transactions; without it, it runs none.
    void setTransactionDialect(std::shared_ptr<const TransactionDialect> dialect);
    std::unique_ptr<Transaction> transaction() override;
    // How the backend opens the same databases once more, given this connection's Qt SQL
    // connection; without it the connection opens none.
    using OpenAgain =
        std::function<std::unique_ptr<Connection>(const QSqlDatabase &opened, QString &error)>;
    void setOpenAgain(OpenAgain openAgain) { m_openAgain = std::move(openAgain); }
    std::unique_ptr<Connection> openAgain(QString &error) override;
    // Set by the backends on a server, whose sessions come back after it restarts.
    void setMayOpenAgainLater(bool later) { m_mayOpenAgainLater = later; }
    bool mayOpenAgainLater() const override { return m_mayOpenAgainLater; }
    // The database object, for the component's own statements.
    SqlDatabase &sqlDatabase() { return *m_database; }

private:
    QString m_connectionName;
    std::unique_ptr<ConnectionWatch> m_watch;
    std::unique_ptr<SqlDatabase> m_database;
    std::unique_ptr<OtherYears> m_otherYears;
    std::shared_ptr<const TransactionDialect> m_transactionDialect;
    OpenAgain m_openAgain;
    bool m_mayOpenAgainLater = false;
    ConnectionLocation m_location;
};

} // namespace KvorraLib
