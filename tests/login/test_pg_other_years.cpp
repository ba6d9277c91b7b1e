// A login's reach into the client's other years on the PostgreSQL test server, through Qt's
// PostgreSQL driver and through ODBC: which schemas count as years, and reading one.
#include "kvorra_fixture.h"
#include "postgres_login_backend.h"

using KvorraLib::Connection;

namespace {

// Reads one value through GetSql under the alias "it" and returns it as text.
QString value(Connection &connection, const QString &statement)
{
    QString strSql = statement;
    return connection.db()->GetSql(strSql, QStringLiteral("it"), QString()).toString();
}

} // namespace

class TestPgOtherYears : public QObject
{
    Q_OBJECT

private slots:
    // One global row per server driver, so every test runs once for each driver. init reads the
    // driver back with QFETCH_GLOBAL.
    void initTestCase_data()
    {
        QTest::addColumn<QString>("driver");
        for (const QString &driver : serverDrivers())
            QTest::newRow(qPrintable(driver)) << driver;
    }

    // Client 1001 with the years 2024 to 2026, and schemas that only look like its years.
    void initTestCase()
    {
        QVERIFY(m_settingsFolder.isValid());
        KvorraFixture::isolateSettingsStore(m_settingsFolder);
        QVERIFY2(m_server.isValid(), "KVORRA_TEST_PG_ENV names no server: run through ctest");
        m_server.resetDatabase();
        m_server.createClient(1001, 2026,
                              {"INSERT INTO Payroll VALUES (501, '110', 3, 'Timelønn')"}, {});
        m_server.createClient(1001, 2025, {},
                              {"INSERT INTO TransPayroll VALUES (1, 501, 7, '2025-01-31', 100)"});
        m_server.createClient(1001, 2024, {}, {});
        m_server.createClient(10011, 2023, {}, {});
        QStringList decoys;
        // The names are quoted because PostgreSQL folds unquoted identifiers to lower case.
        // Without quoting, "Client_1001_2020" would become a lower-case name instead of testing
        // the capital C.
        for (const char *name : {"client_1001_02022", "client_1001x2021", "Client_1001_2020",
                                 "client_1001_2019_old", "client_1001_99999999999"})
            decoys << QStringLiteral("CREATE SCHEMA %1")
                          .arg(PgServerFixture::quoted(QString::fromLatin1(name)));
        m_server.run(decoys);
    }

    void init()
    {
        QFETCH_GLOBAL(QString, driver);
        // Before each test the settings are pointed at the server through the driver of the
        // current global row.
        m_server.pointSettingsAt(driver);
    }

    void listsTheClientsOtherYearSchemas()
    {
        const auto connection = login(1001, 2026);
        QVERIFY(connection);
        QList<qint32> years;
        QString error;
        QVERIFY2(connection->otherYears(years, error), qPrintable(error));
        // 2026 is left out as the connected year. 2023 belongs to client 10011, and none of the
        // decoy schemas is listed.
        QCOMPARE(years, (QList<qint32>{2024, 2025}));
    }

    // Another year resolves "ty.." to its own schema and "t.." to the client's, in the login's
    // session.
    void readsAnotherYear()
    {
        const auto connection = login(1001, 2026);
        QVERIFY(connection);
        QString error;
        const auto year2025 = connection->openOtherYear(2025, error);
        QVERIFY2(year2025, qPrintable(error));
        QCOMPARE(value(*year2025, "SELECT COUNT(*) AS it FROM ty..TransPayroll"), "1");
        QCOMPARE(value(*year2025, "SELECT Description AS it FROM t..Payroll WHERE id = 501"),
                 QStringLiteral("Timelønn"));
        // The 2026 login still counts zero rows in its own year schema.
        QCOMPARE(value(*connection, "SELECT COUNT(*) AS it FROM ty..TransPayroll"), "0");
    }

private:
    // Returns null when the login is refused, after logging the component's error. Callers then
    // fail on QVERIFY(connection).
    std::unique_ptr<Connection> login(qint32 clientNumber, qint32 year) const
    {
        KvorraLib::Kvorra component;
        std::unique_ptr<Connection> connection;
        if (!component.Loginn(clientNumber, {}, PgServerFixture::clerkPassword, connection, year))
            qWarning("Login refused: %s", qPrintable(component.m_error()));
        return connection;
    }

    QTemporaryDir m_settingsFolder;
    PgServerFixture m_server;
};

QTEST_MAIN(TestPgOtherYears)
#include "test_pg_other_years.moc"
