/*
 * Finds the client's other years from the file names in the data folder, leaving out the connected
 * year, and opens a year read only through SqliteBackend. To hold a year, it opens that year's
 * file alone and begins an immediate transaction on it. The returned SqliteHeldYear owns that
 * connection and rolls back when destroyed, so the hold lasts exactly as long as the object.
 */
#include "sqlite_other_years.h"

#include "sql_connection.h"
#include "sqlite_backend.h"
#include "sqlite_transaction_dialect.h"

#include <QDir>
#include <QRegularExpression>

#include <algorithm>

namespace KvorraLib {

namespace {

// A write transaction on one year file, rolled back (nothing was written) when let go.
class SqliteHeldYear : public HeldYear
{
public:
    explicit SqliteHeldYear(std::unique_ptr<SqlConnection> connection)
        : m_connection(std::move(connection))
    {
    }
    ~SqliteHeldYear() override
    {
        // Nothing was written, so the rollback only gives up the write lock, and it runs before
        // the member connection is destroyed.
        m_connection->sqlDatabase().executeOwn(SqliteTransactionDialect().rollbackStatement());
    }

private:
    std::unique_ptr<SqlConnection> m_connection;
};

} // namespace

bool SqliteOtherYears::list(const QSqlDatabase &, QList<qint32> &years, QString &error) const
{
    const QDir folder(m_dataFolder);
    if (!folder.exists()) {
        error = QStringLiteral("Datamappen «%1» finnes ikke lenger.")
                    .arg(QDir::toNativeSeparators(m_dataFolder));
        return false;
    }
    const QString prefix = QStringLiteral("client-%1-year-").arg(m_clientNumber);
    // The pattern is anchored and the year may not start with 0, so "client-7-year-0.sqlite" and
    // "client-7-year-2023.sqlite.bak" are skipped even when the looser glob below lists them.
    const QRegularExpression yearFile(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(prefix) + QStringLiteral("([1-9][0-9]*)\\.sqlite")));
    const QStringList names = folder.entryList({prefix + QStringLiteral("*.sqlite")}, QDir::Files);
    for (const QString &name : names) {
        bool isYear = false;
        // A name the pattern does not match gives an empty capture, and toInt then fails. Example:
        // client 7, connected year 2024, files for 2023 and 2024 give years = [2023].
        const qint32 year = yearFile.match(name).captured(1).toInt(&isYear);
        if (isYear && year != m_connectedYear)
            years.append(year);
    }
    // years is appended to and never cleared, so the sort also orders anything the caller put in
    // it before.
    std::sort(years.begin(), years.end());
    return true;
}

std::unique_ptr<Connection> SqliteOtherYears::open(const QSqlDatabase &, qint32 year,
                                                   QString &error) const
{
    return SqliteBackend::openFiles(m_dataFolder, {m_clientNumber, year, {}, {}},
                                    SqliteBackend::Access::ReadOnly, error);
}

std::unique_ptr<HeldYear> SqliteOtherYears::hold(const QSqlDatabase &, qint32 year,
                                                 const QStringList &, QString &error,
                                                 bool &lockedOut) const
{
    std::unique_ptr<SqlConnection> connection =
        SqliteBackend::openYearFileAlone(m_dataFolder, m_clientNumber, year, error);
    if (!connection)
        return nullptr;
    SqlDatabase &database = connection->sqlDatabase();
    // The file alone: an immediate begin takes its write lock at once.
    if (!database.executeOwn(QStringLiteral("BEGIN IMMEDIATE"))) {
        error = database.m_error();
        // lockedOut is read from the database after the failed begin, so the caller can tell a
        // lock held elsewhere apart from other failures.
        lockedOut = database.lockedOut();
        return nullptr;
    }
    return std::make_unique<SqliteHeldYear>(std::move(connection));
}

} // namespace KvorraLib
