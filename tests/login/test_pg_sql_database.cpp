#include "kvorra_fixture.h"
#include "pg_server_fixture.h"

#include <QElapsedTimer>
#include <QSignalSpy>

using KvorraLib::Connection;
using KvorraLib::Database;

namespace {

const QStringList payroll = {
    QStringLiteral("INSERT INTO Payroll VALUES (101, '120', NULL, 'Fastlønn'),"
                   " (102, NULL, NULL, 'Uten lønnsart'), (501, '110', 3, 'Timelønn')"),
    QStringLiteral("CREATE FUNCTION keep_setting_in_use() RETURNS trigger LANGUAGE plpgsql AS $$"
                   " BEGIN RAISE EXCEPTION 'Lønnsinnstilling 102 er i bruk'; END $$"),
    QStringLiteral("CREATE TRIGGER keep_setting_in_use BEFORE DELETE ON Payroll FOR EACH ROW"
                   " WHEN (old.id = 102) EXECUTE FUNCTION keep_setting_in_use()"),
};

const QStringList transactions = {
    QStringLiteral("INSERT INTO TransPayroll VALUES (1, 501, 7, '2026-01-31', 125050),"
                   " (2, 501, 8, '2026-02-28', 99900), (3, 101, 7, '2026-02-28', 1000)"),
    QStringLiteral("INSERT INTO TransInvoice VALUES (1, 501, 7, 90001, '2026-03-15', 50000)"),
};

} // namespace

// The database object on the real test server, through Qt's PostgreSQL driver and through ODBC.
class TestPgSqlDatabase : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data()
    {
        QTest::addColumn<QString>("driver");
        QTest::newRow("QPSQL") << "QPSQL";
        QTest::newRow("QODBC") << "QODBC";
    }

    void initTestCase()
    {
        QVERIFY(m_settingsFolder.isValid());
        KvorraFixture::isolateSettingsStore(m_settingsFolder);
        QVERIFY2(m_server.isValid(), "KVORRA_TEST_PG_ENV names no server: run through ctest");
    }

    void init()
    {
        QLocale::setDefault(QLocale(QLocale::NorwegianBokmal, QLocale::Norway));
        QFETCH_GLOBAL(QString, driver);
        m_server.resetDatabase();
        m_server.createClient(1001, 2026, payroll, transactions);
        m_server.pointSettingsAt(driver);
        KvorraLib::Kvorra component;
        QVERIFY2(component.Loginn(1001, {}, PgServerFixture::clerkPassword, m_connection, 2026),
                 qPrintable(component.m_error()));
    }
    void cleanup() { m_connection.reset(); }

    void getSql_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QVariant>("expected");
        QTest::addColumn<QString>("errorPart");

        const QVariant empty = QString();
        QTest::newRow("text column")
            << "SELECT SalaryType AS it FROM t..Payroll WHERE id = 501" << QVariant("110") << "";
        QTest::newRow("integer column")
            << "SELECT ActivitiesRef AS it FROM t..Payroll WHERE id = 501" << QVariant(3) << "";
        QTest::newRow("first of several rows")
            << "SELECT id AS it FROM t..Payroll ORDER BY id DESC" << QVariant(501) << "";
        QTest::newRow("year schema") << "SELECT SUM(AmountCents) AS it FROM ty..TransPayroll "
                                        "WHERE GridColRef = 501"
                                     << QVariant(224950) << "";
        QTest::newRow("both schemas")
            << "SELECT COUNT(*) AS it FROM ty..TransPayroll p JOIN t..Payroll s"
               " ON s.id = p.GridColRef WHERE s.SalaryType = '110'"
            << QVariant(2) << "";
        QTest::newRow("prefix in a literal reaches the server unchanged")
            << "SELECT 't..Payroll' AS it" << QVariant("t..Payroll") << "";
        QTest::newRow("no row gives the default")
            << "SELECT id AS it FROM t..Payroll WHERE id = 999" << empty << "";
        QTest::newRow("syntax error")
            << "SELEC id AS it FROM t..Payroll" << empty << "syntax error";
        QTest::newRow("missing table")
            << "SELECT id AS it FROM t..NoTable" << empty << "client_1001.notable";
        QTest::newRow("table in the other schema")
            << "SELECT id AS it FROM ty..Payroll" << empty << "client_1001_2026.payroll";
        QTest::newRow("unknown column")
            << "SELECT NoColumn AS it FROM t..Payroll" << empty << "nocolumn";
        QTest::newRow("result without the column")
            << "SELECT id AS other FROM t..Payroll WHERE id = 501" << empty << "«it»";
    }

    void getSql()
    {
        QFETCH(QString, statement);
        QFETCH(QVariant, expected);
        QFETCH(QString, errorPart);
        Database *database = m_connection->db();
        QString strSql = statement;

        const QVariant value = database->GetSql(strSql, QStringLiteral("it"), QString());

        QCOMPARE(value.toString(), expected.toString());
        QCOMPARE(value.isNull(), expected.isNull());
        QCOMPARE(strSql, statement);
        if (errorPart.isEmpty())
            QCOMPARE(database->m_error(), QString());
        else
            QVERIFY2(database->m_error().contains(errorPart), qPrintable(database->m_error()));
    }

    // A null column is told apart from the default a missing row gives.
    void getSqlNullColumn()
    {
        QString strSql = QStringLiteral("SELECT SalaryType AS it FROM t..Payroll WHERE id = 102");
        const QVariant value = m_connection->db()->GetSql(strSql, QStringLiteral("it"), "x");
        QVERIFY(value.isNull());
        QCOMPARE(m_connection->db()->m_error(), QString());
    }

    // The dialog's move and delete reach the right schemas.
    void executeChangesTheSchemas()
    {
        QString move =
            QStringLiteral("UPDATE ty..TransPayroll SET GridColRef=101 WHERE GridColRef=501");
        QString moveInvoices =
            QStringLiteral("UPDATE ty..TransInvoice SET GridColRef=101 WHERE GridColRef=501");
        QString remove = QStringLiteral("DELETE FROM t..Payroll WHERE ID = 501");
        QString removeAgain = remove;
        const std::pair<QString *, qint64> steps[] = {
            {&move, 2}, {&moveInvoices, 1}, {&remove, 1}, {&removeAgain, 0}};
        for (const auto &[strSql, rows] : steps) {
            QVERIFY2(m_connection->db()->execute(*strSql),
                     qPrintable(m_connection->db()->m_error()));
            QCOMPARE(m_connection->db()->rowsChanged(), rows);
        }

        QCOMPARE(
            m_server.pairs("SELECT id, GridColRef FROM client_1001_2026.TransPayroll ORDER BY id"),
            QStringList({"1:101", "2:101", "3:101"}));
        QCOMPARE(m_server.pairs("SELECT id, GridColRef FROM client_1001_2026.TransInvoice"),
                 QStringList({"1:101"}));
        QCOMPARE(m_server.pairs("SELECT id, SalaryType FROM client_1001.Payroll ORDER BY id"),
                 QStringList({"101:120", "102:"}));
    }

    void executeFailure_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("message");

        QTest::newRow("trigger refuses") << "DELETE FROM t..Payroll WHERE ID = 102"
                                         << "Lønnsinnstilling 102 er i bruk";
        QTest::newRow("syntax error") << "UPDATE ty..TransPayroll SET"
                                      << "syntax error";
        QTest::newRow("missing table") << "UPDATE ty..TransSomething SET GridColRef=1"
                                       << "client_1001_2026.transsomething";
        QTest::newRow("constraint") << "INSERT INTO t..Payroll (id) VALUES (101)"
                                    << "duplicate key";
    }

    // A failing statement gives false with the server's own message, changes nothing, and leaves
    // the connection usable.
    void executeFailure()
    {
        QFETCH(QString, statement);
        QFETCH(QString, message);
        Database *database = m_connection->db();
        QString strSql = statement;
        QVERIFY(!database->execute(strSql));
        QVERIFY2(database->m_error().contains(message), qPrintable(database->m_error()));
        QCOMPARE(database->rowsChanged(), qint64(-1));
        QCOMPARE(strSql, statement);

        QString count = QStringLiteral("SELECT COUNT(*) AS it FROM t..Payroll");
        QCOMPARE(database->GetSql(count, QStringLiteral("it"), QString()).toInt(), 3);
        QCOMPARE(database->m_error(), QString());
    }

    // Another session holds the rows: the statement gives up after the lock timeout with the
    // server's message instead of freezing the program, and changes nothing.
    void statementWaitingForALockGivesUp()
    {
        KvorraFixture::setSetting("lockTimeout", 1);
        KvorraLib::Kvorra component;
        QVERIFY2(component.Loginn(1001, {}, PgServerFixture::clerkPassword, m_connection, 2026),
                 qPrintable(component.m_error()));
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
    QTemporaryDir m_settingsFolder;
    PgServerFixture m_server;
    std::unique_ptr<Connection> m_connection;
};

QTEST_GUILESS_MAIN(TestPgSqlDatabase)
#include "test_pg_sql_database.moc"
