/*
 * Lists, opens and locks a client's other years on a database server, all on the login's own Qt
 * SQL connection. The dialect supplies the names query, the LIKE pattern and each year's prefixes.
 * A year differs from the login only in how "t.." and "ty.." resolve, so opening or locking one
 * makes no new session.
 */
#include "server_other_years.h"

#include "sql_database.h"

#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace KvorraLib {

namespace {

// Another year in the login's session: only the prefixes differ from the login's own.
class SessionYear : public Connection
{
public:
    SessionYear(const QString &connectionName, const PrefixReplacements &prefixes)
        : m_database(connectionName, prefixes)
    {
    }
    Database *db() override { return &m_database; }

private:
    SqlDatabase m_database;
};

} // namespace

bool ServerOtherYears::list(const QSqlDatabase &login, QList<qint32> &years, QString &error) const
{
    QSqlQuery names(login);
    names.setForwardOnly(true);
    if (!names.prepare(m_dialect->namesLikeQuery())) {
        error = names.lastError().text();
        return false;
    }
    names.addBindValue(m_dialect->yearNamesPattern(m_clientNumber));
    if (!names.exec()) {
        error = names.lastError().text();
        return false;
    }
    while (names.next()) {
        // The LIKE pattern may match names that are no year of the client; yearOfName gives 0 for
        // those, and a year found twice, as with names that differ only in case, is listed once.
        const qint32 year = m_dialect->yearOfName(m_clientNumber, names.value(0).toString());
        if (year > 0 && year != m_connectedYear && !years.contains(year))
            years.append(year);
    }
    // Sorted ascending, whatever order the server returns the names in.
    std::sort(years.begin(), years.end());
    return true;
}

std::unique_ptr<Connection> ServerOtherYears::open(const QSqlDatabase &login, qint32 year,
                                                   QString &) const
{
    // Works through the login's connection name, so its statements fail as a closed connection
    // once the login's Qt SQL connection is removed.
    return std::make_unique<SessionYear>(login.connectionName(),
                                         m_dialect->prefixes(m_clientNumber, year));
}

std::unique_ptr<HeldYear> ServerOtherYears::hold(const QSqlDatabase &login, qint32 year,
                                                 const QStringList &yearTables, QString &error,
                                                 bool &lockedOut) const
{
    SqlDatabase database(login.connectionName(), m_dialect->prefixes(m_clientNumber, year));
    // With no payroll ids, only the table locks are built.
    const QStringList statements = m_dialect->lockStatements({{}, yearTables, {}});
    for (const QString &statement : statements) {
        // The first failing statement stops the rest, and lockedOut tells a lock wait apart from
        // other failures.
        if (!database.executeOwn(statement)) {
            error = database.m_error();
            lockedOut = database.lockedOut();
            return nullptr;
        }
    }
    // The HeldYear holds nothing itself: the locks end with the login's transaction.
    return std::make_unique<HeldYear>();
}

} // namespace KvorraLib
