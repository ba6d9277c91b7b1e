/*
 * Builds a SqlServerDialect from settings that hold the two database name patterns. It then checks
 * that rewriteDatabasePrefixes turns each statement into the expected text, using the prefixes the
 * dialect gives for one client number and year. Each row of rewrite_data is one case, and the
 * dialect and settings are made afresh for every row.
 */
#include "kvorra_fixture.h"
#include "kvorra_settings.h"
#include "server_dialect.h"

// How "t.." and "ty.." resolve for a SQL Server site: only the prefix's name is replaced by the
// bracketed database name, and ".." stays SQL Server's "database..table".
class TestSqlServerPrefixes : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before all rows, and a missing temporary folder fails the whole test before any
    // row starts.
    void initTestCase()
    {
        QVERIFY(m_settingsFolder.isValid());
        KvorraFixture::isolateSettingsStore(m_settingsFolder);
    }

    void rewrite_data()
    {
        QTest::addColumn<QString>("clientPattern");
        QTest::addColumn<QString>("yearPattern");
        QTest::addColumn<qint32>("clientNumber");
        QTest::addColumn<qint32>("year");
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("expected");

        // {client} and {year} in a pattern take the number and the year: client 1001 and year 2026
        // turn "Lonn_{client}_{year}" into [Lonn_1001_2026], as the rows below expect.
        const QString lonn = QStringLiteral("Lonn_{client}");
        const QString lonnYear = QStringLiteral("Lonn_{client}_{year}");
        QTest::newRow("lookup") << lonn << lonnYear << 1001 << 2026
                                << "SELECT id AS it FROM t..Payroll WHERE id = 101"
                                << "SELECT id AS it FROM [Lonn_1001]..Payroll WHERE id = 101";
        QTest::newRow("move") << lonn << lonnYear << 1001 << 2026
                              << "UPDATE ty..TransPayroll SET GridColRef=200 WHERE GridColRef=150"
                              << "UPDATE [Lonn_1001_2026]..TransPayroll SET GridColRef=200 WHERE "
                                 "GridColRef=150";
        // A one-digit client and another year show that the number goes in as it stands, with no
        // padding: client 7 gives [Lonn_7].
        QTest::newRow("delete") << lonn << lonnYear << 7 << 1999
                                << "DELETE FROM t..Payroll WHERE ID = 150"
                                << "DELETE FROM [Lonn_7]..Payroll WHERE ID = 150";
        QTest::newRow("both databases")
            << lonn << lonnYear << 1001 << 2026
            << "SELECT COUNT(*) AS it FROM ty..TransInvoice i JOIN t..Payroll p ON p.id = "
               "i.GridColRef"
            << "SELECT COUNT(*) AS it FROM [Lonn_1001_2026]..TransInvoice i JOIN "
               "[Lonn_1001]..Payroll p ON p.id = i.GridColRef";
        // The year may come before the client, and spaces, parentheses and non-ASCII letters stay
        // inside the brackets unchanged.
        QTest::newRow("year first, spaces and parentheses")
            << "Lønn {client}"
            << "{year} (Lønn {client})" << 1001 << 2026
            << "UPDATE ty..TransInvoice SET GridColRef=1 WHERE GridColRef=2"
            << "UPDATE [2026 (Lønn 1001)]..TransInvoice SET GridColRef=1 WHERE GridColRef=2";
        // A "]" in the name would end the bracketed identifier, so it is written twice:
        // "Lonn]{client}" with client 1001 gives [Lonn]]1001].
        QTest::newRow("closing bracket in the pattern is doubled")
            << "Lonn]{client}" << lonnYear << 1001 << 2026 << "SELECT id AS it FROM t..Payroll"
            << "SELECT id AS it FROM [Lonn]]1001]..Payroll";
        // Only prefixes in the statement's code are replaced, and the same text inside a quoted
        // string stays as it is.
        QTest::newRow("prefix in a literal stays")
            << lonn << lonnYear << 1001 << 2026 << "SELECT 't..Payroll' AS it"
            << "SELECT 't..Payroll' AS it";
    }

    void rewrite()
    {
        QFETCH(QString, clientPattern);
        QFETCH(QString, yearPattern);
        QFETCH(qint32, clientNumber);
        QFETCH(qint32, year);
        QFETCH(QString, statement);
        QFETCH(QString, expected);
        const KvorraLib::KvorraSettings settings(
            {{"clientDatabasePattern", clientPattern}, {"yearDatabasePattern", yearPattern}});
        QString error;
        // A null dialect means the settings were refused, and error then says why and becomes the
        // failure message.
        const auto dialect = KvorraLib::SqlServerDialect::create(settings, error);
        QVERIFY2(dialect, qPrintable(error));

        // The prefixes for this row's client number and year are applied to the statement, and the
        // result must match the expected text exactly.
        QCOMPARE(
            KvorraLib::rewriteDatabasePrefixes(statement, dialect->prefixes(clientNumber, year)),
            expected);
    }

private:
    QTemporaryDir m_settingsFolder;
};

QTEST_GUILESS_MAIN(TestSqlServerPrefixes)
#include "test_sqlserver_prefixes.moc"
