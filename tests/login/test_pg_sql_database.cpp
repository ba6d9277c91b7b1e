// The database object on the real test server, through Qt's PostgreSQL driver and through ODBC:
// the shared cases, then what only a server does (locks held by other sessions, lost sessions).
#include "postgres_login_backend.h"
#include "sql_database_cases.h"

#include <QElapsedTimer>

using KvorraLib::Database;

class ServerSessionCases : public ConnectedCases
{
    Q_OBJECT

public:
    explicit ServerSessionCases(PostgresLoginBackend &backend)
        : ConnectedCases(backend), m_server(backend.server())
    {
    }

private slots:
    // Another session holds the rows: the statement gives up after the lock timeout with the
    // server's message instead of freezing the program, and changes nothing.
    void statementWaitingForALockGivesUp()
    {
        KvorraFixture::setSetting(KvorraLib::KvorraSettings::lockTimeoutKey, 1);
        m_connection = m_backend.login(1001, 2026);
        QVERIFY(m_connection);
        Database *database = m_connection->db();
        QElapsedTimer waited;
        m_server.whileLocked(
            QStringLiteral("LOCK TABLE client_1001_2026.TransPayroll IN EXCLUSIVE MODE"), [&] {
                QString move = QStringLiteral(
                    "UPDATE ty..TransPayroll SET GridColRef=101 WHERE GridColRef=501");
                waited.start();
                QVERIFY(!database->execute(move));
                QVERIFY2(database->m_error().contains(QStringLiteral("lock timeout")),
                         qPrintable(database->m_error()));
                QVERIFY(waited.elapsed() < 20000);
            });
        QCOMPARE(
            m_server.pairs("SELECT id, GridColRef FROM client_1001_2026.TransPayroll ORDER BY id"),
            QStringList({"1:501", "2:501", "3:101"}));
    }

    // The server drops the session between a lookup and the statement: the statement fails with
    // a message, later calls fail the same way, and nothing crashes or waits.
    void sessionLostBetweenLookupAndStatement()
    {
        Database *database = m_connection->db();
        QString lookup = QStringLiteral("SELECT id AS it FROM t..Payroll WHERE id = 501");
        QCOMPARE(database->GetSql(lookup, QStringLiteral("it"), QString()).toInt(), 501);

        m_server.endClerkSessions();

        QString move =
            QStringLiteral("UPDATE ty..TransPayroll SET GridColRef=101 WHERE GridColRef=501");
        QVERIFY(!database->execute(move));
        QVERIFY(!database->m_error().isEmpty());
        QCOMPARE(database->GetSql(lookup, QStringLiteral("it"), QString()), QVariant(QString()));
        QVERIFY(!database->m_error().isEmpty());
        QCOMPARE(
            m_server.pairs("SELECT id, GridColRef FROM client_1001_2026.TransPayroll ORDER BY id"),
            QStringList({"1:501", "2:501", "3:101"}));
    }

private:
    PgServerFixture &m_server;
};

LOGIN_TEST_MAIN(PostgresLoginBackend, SqlDatabaseCases, ServerSessionCases)
#include "moc_login_cases.cpp"
#include "moc_sql_database_cases.cpp"
#include "test_pg_sql_database.moc"
