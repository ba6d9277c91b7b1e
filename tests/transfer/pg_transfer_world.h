// The transfer tests' client (transfer_world.h) on a PostgreSQL server: its schemas made anew in
// the test program's own database (made by PgServerFixture::resetDatabase), the component's
// settings pointed there, and what the schemas hold afterwards as another session finds them. The
// command runs through the real login component as the fixture's clerk, whose password comes from a
// password file, as a site's does.
#pragma once

#include "../login/pg_server_fixture.h"
#include "transfer_checks.h"
#include "transfer_world.h"

#include <QDeadlineTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>

namespace TransferWorld {

inline constexpr int WaitMilliseconds = 30000;

// A session of the clerk's own, opened as soon as the server takes one: after one of its sessions
// crashed, a server ends them all and refuses new ones until it has recovered.
class ClerkSession
{
public:
    explicit ClerkSession(const PgServerFixture &server)
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        database.setHostName(server.host());
        database.setPort(server.port());
        database.setDatabaseName(server.database());
        database.setUserName(server.clerk());
        database.setPassword(PgServerFixture::clerkPassword);
        const QDeadlineTimer deadline(WaitMilliseconds);
        while (!database.open() && !deadline.hasExpired())
            QThread::msleep(20);
        m_failure = database.lastError().text();
    }
    ~ClerkSession()
    {
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
    }
    ClerkSession(const ClerkSession &) = delete;
    ClerkSession &operator=(const ClerkSession &) = delete;

    bool isOpen() const { return QSqlDatabase::database(name, false).isOpen(); }
    QString failure() const { return m_failure; }

    // The rows of a query of two columns as "first:second", its tables found in schema.
    QStringList pairs(const QString &statement, const QString &schema = {}) const
    {
        QSqlQuery query(QSqlDatabase::database(name, false));
        QStringList rows;
        if ((!schema.isEmpty() &&
             !query.exec(
                 QStringLiteral("SET search_path TO %1").arg(PgServerFixture::quoted(schema)))) ||
            !query.exec(statement)) {
            QTest::qFail(qPrintable(statement + QStringLiteral(": ") + query.lastError().text()),
                         __FILE__, __LINE__);
            return rows;
        }
        while (query.next())
            rows.append(query.value(0).toString() + u':' + query.value(1).toString());
        return rows;
    }

private:
    static inline const QString name = QStringLiteral("transfer-world-clerk");

    QString m_failure;
};

// The client's schemas, made anew for one case, and the journal file its transfer writes.
class ServerClient
{
public:
    // `sourceRows` payroll transactions on the source, and a fifth of as many invoice ones.
    explicit ServerClient(const PgServerFixture &server, int sourceRows = 400)
        : m_server(server), m_sourceRows(sourceRows)
    {
        const KvorraLib::PostgresDialect dialect;
        server.run({QStringLiteral("DROP SCHEMA IF EXISTS %1, %2, %3 CASCADE")
                        .arg(PgServerFixture::quoted(dialect.clientName(Client)),
                             PgServerFixture::quoted(dialect.yearName(Client, Year)),
                             PgServerFixture::quoted(dialect.yearName(Client, OtherYear)))});
        server.createClient(Client, Year, ClientRows(), YearRows(sourceRows, true));
        server.createClient(Client, OtherYear, {}, YearRows(sourceRows, false));
        server.pointSettingsAtServer();
        qputenv("PGPASSFILE", QFile::encodeName(server.writeClerkPasswordFile()));
    }

    QString journalFile() const { return m_journal.filePath(QStringLiteral("journal.jsonl")); }
    QList<QJsonObject> journal() const { return JournalEntries(journalFile()); }

    // What the schemas hold, read by a session of its own once the server takes sessions again
    // (it restarts them all after one crashed) and every other session of the clerk has ended.
    FoundState found() const
    {
        const ClerkSession session(m_server);
        if (!session.isOpen())
            return {{QStringLiteral("the server took no session: ") + session.failure()}};
        const QString othersLeft = QStringLiteral(
            "SELECT count(*), 0 FROM pg_stat_activity WHERE usename = current_user AND pid <> "
            "pg_backend_pid()");
        const QDeadlineTimer deadline(WaitMilliseconds);
        while (session.pairs(othersLeft) != QStringList{QStringLiteral("0:0")}) {
            if (deadline.hasExpired())
                return {{QStringLiteral("another session of the clerk stayed open")}};
            QThread::msleep(10);
        }
        const KvorraLib::PostgresDialect dialect;
        const auto pairs = [&](qint32 year, const QString &statement) {
            return session.pairs(statement, year == 0 ? dialect.clientName(Client)
                                                      : dialect.yearName(Client, year));
        };
        return FindState(pairs, m_sourceRows);
    }

private:
    const PgServerFixture &m_server;
    int m_sourceRows;
    QTemporaryDir m_journal;
};

} // namespace TransferWorld
