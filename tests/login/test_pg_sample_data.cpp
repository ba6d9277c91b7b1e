/*
 * Runs the sample data program against the PostgreSQL test server and checks what it wrote. The
 * server is named either through a settings file under a temporary home folder or through
 * command-line options, for Qt's PostgreSQL driver or ODBC. Server rows are read with the
 * PostgresDialect's schema names and compared with the rows dumpRows reads from SQLite files
 * written with the same seed. initTestCase must run first: it isolates the settings, resets the
 * database and writes the clerk's password file, which runs needing the server receive through
 * PGPASSFILE.
 */
#include "kvorra_fixture.h"
#include "pg_server_fixture.h"
#include "sample_data_runner.h"

using KvorraLib::KvorraSettings;

namespace {

// The arguments fix year 2024, 400 payroll rows and 150 invoice rows, and vary only the client and
// the seed. The tests rely on one seed giving the same rows on the server and in files.
QStringList sampleArguments(qint32 clientNumber, const QString &seed)
{
    return {"--client",  QString::number(clientNumber),
            "--year",    "2024",
            "--payroll", "400",
            "--invoice", "150",
            "--seed",    seed};
}

} // namespace

// The sample data program fills the test server, from the component's settings or from its
// command line, with the same rows it writes to SQLite files.
class TestPgSampleData : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_settingsFolder.isValid());
        KvorraFixture::isolateSettingsStore(m_settingsFolder);
        QVERIFY2(m_server.isValid(), "KVORRA_TEST_PG_ENV names no server: run through ctest");
        m_server.resetDatabase();
        // The environment handed to sample data runs that log in to the server, so the program
        // finds the clerk's password in the file.
        m_passwordFile = {{"PGPASSFILE", m_server.writeClerkPasswordFile()}};
    }

    void init() { QLocale::setDefault(QLocale::c()); }

    void fillsTheServerOfTheComponentsSettings()
    {
        QTemporaryDir home, folder;
        // The settings file is placed under the temporary home that runSampleData receives, so the
        // program reads these server settings and not the real ones.
        KvorraLib::KvorraSettings settings(
            KvorraSettings::fileUnder(home.path() + QStringLiteral("/config")),
            QSettings::IniFormat);
        settings.setValue(KvorraSettings::driverKey, "QPSQL");
        settings.setValue(KvorraSettings::hostKey, m_server.host());
        settings.setValue(KvorraSettings::portKey, m_server.port());
        settings.setValue(KvorraSettings::databaseKey, m_server.database());
        settings.setValue(KvorraSettings::userNameKey, m_server.clerk());
        settings.sync();

        // Without --folder the run writes to the server and reports the year schema. The second
        // run adds --folder, writes SQLite files with the same seed, and gets no password
        // environment.
        const Run run = runSampleData(sampleArguments(1001, "7"), home.path(), m_passwordFile);
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.output.contains("schema client_1001_2024"), qPrintable(run.output));
        QCOMPARE(runSampleData(sampleArguments(1001, "7") + QStringList{"--folder", folder.path()},
                               home.path())
                     .exitCode,
                 0);

        const QStringList fileRows = dumpRows(folder.path(), 1001, 2024);
        // The dump covers the client's Payroll table and the year's TransPayroll and TransInvoice
        // tables, 580 rows in all. The 400 and 150 are the counts asked for.
        QCOMPARE(fileRows.size(), 30 + 400 + 150);
        // Both lists carry the same table labels and id order, so equal lists mean the same rows
        // were written to both places.
        QCOMPARE(serverRows(1001, 2024), fileRows);
    }

    // Either schema existing refuses the run, and a refused run leaves the server as it was.
    void refusesExistingSchemas()
    {
        QTemporaryDir home;
        const QStringList server = {"--driver",   "QPSQL",
                                    "--host",     m_server.host(),
                                    "--port",     QString::number(m_server.port()),
                                    "--database", m_server.database(),
                                    "--user",     m_server.clerk()};
        // A run for 1002 with seed 1 succeeds and its rows are saved. The second run uses seed 2,
        // so any row it wrote would differ and show up in the comparison.
        QCOMPARE(runSampleData(sampleArguments(1002, "1") + server, home.path(), m_passwordFile)
                     .exitCode,
                 0);
        const QStringList rows = serverRows(1002, 2024);

        const Run again =
            runSampleData(sampleArguments(1002, "2") + server, home.path(), m_passwordFile);
        QCOMPARE(again.exitCode, 1);
        QVERIFY2(again.output.contains("client_1002"), qPrintable(again.output));
        QCOMPARE(serverRows(1002, 2024), rows);

        // Only the client schema of 1003 exists beforehand. The refused run must still add no year
        // schema, so the listing matches just "client_1003".
        m_server.run({"CREATE SCHEMA client_1003"});
        QCOMPARE(runSampleData(sampleArguments(1003, "2") + server, home.path(), m_passwordFile)
                     .exitCode,
                 1);
        QCOMPARE(
            m_server.rows("SELECT nspname FROM pg_namespace WHERE nspname LIKE 'client_1003%'"),
            QStringList{"client_1003"});
    }

    // The command line can name an ODBC connection in place of the settings; --only-if-empty
    // then finds the clients written before.
    void odbcFromTheCommandLine()
    {
        QTemporaryDir home;
        const QStringList odbc = {"--driver",
                                  "QODBC",
                                  "--connection-string",
                                  m_server.odbcConnectionString(),
                                  "--dialect",
                                  "postgresql",
                                  "--user",
                                  m_server.clerk()};
        const Run run =
            runSampleData(sampleArguments(1004, "4") + odbc, home.path(), m_passwordFile);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(serverRows(1004, 2024).size(), 30 + 400 + 150);

        // With --only-if-empty the run still exits 0 but writes nothing, because the server
        // already holds the clients written earlier. No schema of client 1005 may appear.
        const Run skipped =
            runSampleData(sampleArguments(1005, "5") + odbc + QStringList{"--only-if-empty"},
                          home.path(), m_passwordFile);
        QCOMPARE(skipped.exitCode, 0);
        QVERIFY2(skipped.output.contains("nothing created"), qPrintable(skipped.output));
        QVERIFY(m_server.rows("SELECT nspname FROM pg_namespace WHERE nspname LIKE 'client_1005%'")
                    .isEmpty());
    }

private:
    // The rows of the client's and the year's tables, as dumpRows gives those of the files.
    QStringList serverRows(qint32 clientNumber, qint32 year) const
    {
        // Schema names come from the same dialect the component uses. Each row is prefixed with
        // its table label and ordered by id, so the list matches dumpRows line for line.
        const KvorraLib::PostgresDialect dialect;
        const QString client = dialect.clientName(clientNumber);
        const QString yearSchema = dialect.yearName(clientNumber, year);
        QStringList rows;
        for (const auto &[label, table] :
             {std::pair{"client.Payroll", client + ".Payroll"},
              std::pair{"TransPayroll", yearSchema + ".TransPayroll"},
              std::pair{"TransInvoice", yearSchema + ".TransInvoice"}}) {
            for (const QString &row :
                 m_server.rows(QStringLiteral("SELECT * FROM %1 ORDER BY id").arg(table)))
                rows << QLatin1String(label) + u'|' + row;
        }
        return rows;
    }

    QTemporaryDir m_settingsFolder;
    PgServerFixture m_server;
    // Holds PGPASSFILE pointing at the clerk's password file written in initTestCase.
    QMap<QString, QString> m_passwordFile;
};

QTEST_GUILESS_MAIN(TestPgSampleData)
#include "test_pg_sample_data.moc"
