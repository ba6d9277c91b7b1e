/*
 * Tests the sample-data generator, started through runSampleData with command-line arguments and a
 * home folder; it returns a Run holding exitCode and output. Each test makes the generator write
 * client and year SQLite files into a folder. The test then reads them back, either as rows
 * through dumpRows or by logging in with KvorraFixture::login and counting rows through GetSql.
 * initTestCase points the settings store at a temporary folder once for the whole run. init sets
 * the default locale and makes a new KvorraFixture, and cleanup destroys it after each test.
 */
#include "kvorra_fixture.h"
#include "sample_data_runner.h"

namespace {

// Client 1001, year 2024, 400 payroll and 150 invoice transactions; only the seed and the folder
// change between calls.
QStringList sampleArguments(const QString &folder, const QString &seed)
{
    return {"--client",  "1001", "--year", "2024", "--payroll", "400",
            "--invoice", "150",  "--seed", seed,   "--folder",  folder};
}

} // namespace

class TestSampleData : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_settingsFolder.isValid());
        KvorraFixture::isolateSettingsStore(m_settingsFolder);
    }

    void init()
    {
        // QLocale's default is process-wide, so it is set before each test rather than left as an
        // earlier test set it.
        QLocale::setDefault(QLocale::c());
        m_fixture = std::make_unique<KvorraFixture>();
    }
    void cleanup() { m_fixture.reset(); }

    void sameSeedGivesSameRows()
    {
        // Each QTemporaryDir deletes its folder when the test returns.
        QTemporaryDir first, second, third;
        QCOMPARE(runSampleData(sampleArguments(first.path(), "42"), m_home.path()).exitCode, 0);
        QCOMPARE(runSampleData(sampleArguments(second.path(), "42"), m_home.path()).exitCode, 0);
        QCOMPARE(runSampleData(sampleArguments(third.path(), "43"), m_home.path()).exitCode, 0);

        const QStringList rows = dumpRows(first.path(), 1001, 2024);
        // With the counts of sampleArguments the dump has 30 + 400 + 150 = 580 rows; 400 and 150
        // are the --payroll and --invoice values.
        QCOMPARE(rows.size(), 30 + 400 + 150);
        // Same seed, different folder: identical rows, so the folder does not affect what is
        // generated. The third run shows that the seed does.
        QCOMPARE(dumpRows(second.path(), 1001, 2024), rows);
        QVERIFY(dumpRows(third.path(), 1001, 2024) != rows);
    }

    // Settings in all three id ranges, hour types above 500 only, and transactions that refer to
    // existing settings of every range on dates of the year, reached through the component.
    void sampleIsSpreadAndReachableByLogin()
    {
        const Run run = runSampleData(sampleArguments(m_fixture->folder(), "7"), m_home.path());
        QCOMPARE(run.exitCode, 0);
        // The run's output names the year file it wrote, client-1001-year-2024.sqlite.
        QVERIFY2(run.output.contains("client-1001-year-2024.sqlite"), qPrintable(run.output));
        const auto connection = KvorraFixture::login(1001, 2024);
        QVERIFY(connection);

        // GetSql takes the statement as a non-const reference, so each call gets its own copy. The
        // value of the column "it" is converted to an int count.
        const auto value = [&](const QString &statement) {
            QString strSql = statement;
            return connection->db()->GetSql(strSql, QStringLiteral("it"), QString()).toInt();
        };
        // These three ranges leave out id 100, which the check after the loop expects to be empty.
        for (const QString &range : QStringList{"id < 100", "id BETWEEN 101 AND 500", "id > 500"}) {
            QVERIFY2(value("SELECT COUNT(*) AS it FROM t..Payroll WHERE " + range) > 0,
                     qPrintable(range));
            // For every range, each transaction table has rows whose GridColRef joins to a Payroll
            // id in that range.
            for (const QString table : {"ty..TransPayroll", "ty..TransInvoice"}) {
                QVERIFY2(value("SELECT COUNT(*) AS it FROM " + table +
                               " t JOIN t..Payroll p ON"
                               " p.id = t.GridColRef WHERE p." +
                               range) > 0,
                         qPrintable(table + " " + range));
            }
        }
        QCOMPARE(value("SELECT COUNT(*) AS it FROM t..Payroll WHERE id = 100"), 0);
        // The inequality holds only when exactly one side is true, so a count of 0 means
        // ActivitiesRef is set exactly on ids above 500.
        QCOMPARE(value("SELECT COUNT(*) AS it FROM t..Payroll WHERE (id > 500) <>"
                       " (ActivitiesRef IS NOT NULL)"),
                 0);
        // No transaction's GridColRef points at a missing Payroll id.
        for (const QString table : {"ty..TransPayroll", "ty..TransInvoice"}) {
            QCOMPARE(value("SELECT COUNT(*) AS it FROM " + table +
                           " WHERE GridColRef NOT IN (SELECT id FROM t..Payroll)"),
                     0);
            // date() returns plain YYYY-MM-DD, or NULL for text it can't read. IS NOT also
            // compares NULL, so '2024-01-05 10:00' or an unreadable value is counted as a bad
            // date.
            QCOMPARE(value("SELECT COUNT(*) AS it FROM " + table +
                           " WHERE TransDate NOT BETWEEN '2024-01-01' AND '2024-12-31'"
                           " OR date(TransDate) IS NOT TransDate"),
                     0);
        }
        QCOMPARE(value("SELECT COUNT(*) AS it FROM ty..TransPayroll"), 400);
        QCOMPARE(value("SELECT COUNT(*) AS it FROM ty..TransInvoice"), 150);
    }

    // A year the size of a large client's: more settings, all beyond the first 16 above 500, and
    // one heavy setting (the highest id) that holds its share of the rows plus the heavy ones.
    void manySettingsAndOneHeavy()
    {
        // No --seed is given; the second run below shows that the default still gives the same
        // rows each time.
        const QStringList arguments = {"--client",   "1001",
                                       "--year",     "2024",
                                       "--payroll",  "3000",
                                       "--invoice",  "200",
                                       "--settings", "80",
                                       "--heavy",    "1000",
                                       "--folder",   m_fixture->folder()};
        const Run run = runSampleData(arguments, m_home.path());
        QCOMPARE(run.exitCode, 0);
        const auto connection = KvorraFixture::login(1001, 2024);
        QVERIFY(connection);
        const auto value = [&](const QString &statement) {
            QString strSql = statement;
            return connection->db()->GetSql(strSql, QStringLiteral("it"), QString()).toInt();
        };
        QCOMPARE(value("SELECT COUNT(*) AS it FROM t..Payroll"), 80);
        // 80 settings with the first 16 not above 500 leave 80 - 16 = 64 above 500.
        QCOMPARE(value("SELECT COUNT(*) AS it FROM t..Payroll WHERE id > 500"), 64);
        const int heavy = value("SELECT MAX(id) AS it FROM t..Payroll");
        // The output reports the heavy setting's id on its own line, and it must be the highest
        // Payroll id.
        QVERIFY2(run.output.contains(QStringLiteral("Heavy setting: %1\n").arg(heavy)),
                 qPrintable(run.output));
        const int heavyRows = value(
            QStringLiteral("SELECT COUNT(*) AS it FROM ty..TransPayroll WHERE GridColRef = %1")
                .arg(heavy));
        // The heavy setting gets the 1000 heavy rows plus a share of the other 2000. Spread over
        // 80 settings, that share averages 25, so 1100 leaves room for the draw.
        QVERIFY2(heavyRows >= 1000 && heavyRows < 1100, qPrintable(QString::number(heavyRows)));
        QCOMPARE(value("SELECT COUNT(*) AS it FROM ty..TransPayroll"), 3000);
        // Invoices have no heavy setting.
        QVERIFY(value("SELECT MAX(n) AS it FROM (SELECT COUNT(*) AS n FROM ty..TransInvoice"
                      " GROUP BY GridColRef)") < 50);

        QTemporaryDir again;
        QStringList sameAgain = arguments;
        // The folder value is the last argument, so replacing last() moves the run to the new
        // folder and leaves every count unchanged.
        sameAgain.last() = again.path();
        QCOMPARE(runSampleData(sameAgain, m_home.path()).exitCode, 0);
        QCOMPARE(dumpRows(again.path(), 1001, 2024), dumpRows(m_fixture->folder(), 1001, 2024));
    }

    // An existing client or year file is never overwritten, and a refused run adds no file.
    void refusesExistingFiles()
    {
        const QString folder = m_fixture->folder();
        QCOMPARE(runSampleData(sampleArguments(folder, "1"), m_home.path()).exitCode, 0);
        const QStringList rows = dumpRows(folder, 1001, 2024);

        // A second run into a folder that already holds the files fails, and the existing rows
        // stay as they were.
        QVERIFY(runSampleData(sampleArguments(folder, "2"), m_home.path()).exitCode != 0);
        QCOMPARE(dumpRows(folder, 1001, 2024), rows);

        // With only the year file left, the run is still refused and creates no new client file.
        QVERIFY(QFile::remove(QDir(folder).filePath(KvorraLib::sqliteClientFileName(1001))));
        const QStringList files = m_fixture->files();
        QVERIFY(runSampleData(sampleArguments(folder, "2"), m_home.path()).exitCode != 0);
        QCOMPARE(m_fixture->files(), files);
    }

    void onlyIfEmpty()
    {
        QTemporaryDir folder;
        const QStringList arguments = {"--client", "7",           "--year",         "2025",
                                       "--folder", folder.path(), "--only-if-empty"};
        QCOMPARE(runSampleData(arguments, m_home.path()).exitCode, 0);
        const QStringList files = QDir(folder.path()).entryList(QDir::Files, QDir::Name);
        // Even with no counts given, the first run into an empty folder writes the client file and
        // the year file.
        QCOMPARE(files, QStringList({"client-7-year-2025.sqlite", "client-7.sqlite"}));

        QStringList another = arguments;
        // Index 1 is the value after "--client", so this asks for client 8 in a folder that is no
        // longer empty.
        another[1] = QStringLiteral("8");
        const Run run = runSampleData(another, m_home.path());
        // With --only-if-empty a non-empty folder is no failure: exit code 0, a "nothing created"
        // message and the same files.
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.output.contains("nothing created"), qPrintable(run.output));
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files, QDir::Name), files);
    }

    // Without --folder the files go to the data folder the component's settings name.
    void defaultsToTheComponentsDataFolder()
    {
        QTemporaryDir home, dataFolder;
        // Writes the component's data-folder setting under home/config. The run below gets this
        // home folder and no --folder.
        setChildDataFolder(home.path() + QStringLiteral("/config"), dataFolder.path());

        QCOMPARE(runSampleData({"--client", "5", "--year", "2026"}, home.path()).exitCode, 0);
        QCOMPARE(QDir(dataFolder.path()).entryList(QDir::Files, QDir::Name),
                 QStringList({"client-5-year-2026.sqlite", "client-5.sqlite"}));
    }

    // Each row breaks one rule. Client 0, year 10000, a negative count, a seed that is not a
    // number, fewer than 16 settings, and a --heavy larger than --payroll (11 > 10) are all
    // refused.
    void refusesBadArguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("no client") << QStringList{"--year", "2026"};
        QTest::newRow("no year") << QStringList{"--client", "1001"};
        QTest::newRow("client 0") << QStringList{"--client", "0", "--year", "2026"};
        QTest::newRow("year 10000") << QStringList{"--client", "1", "--year", "10000"};
        QTest::newRow("negative count")
            << QStringList{"--client", "1", "--year", "2026", "--payroll", "-1"};
        QTest::newRow("seed not a number")
            << QStringList{"--client", "1", "--year", "2026", "--seed", "x"};
        QTest::newRow("too few settings")
            << QStringList{"--client", "1", "--year", "2026", "--settings", "15"};
        QTest::newRow("heavier than all payroll")
            << QStringList{"--client", "1", "--year", "2026", "--payroll", "10", "--heavy", "11"};
    }

    void refusesBadArguments()
    {
        QFETCH(QStringList, arguments);
        // --folder is appended so that any file a refused run did write would show up in the
        // fixture's folder.
        const Run run =
            runSampleData(arguments + QStringList{"--folder", m_fixture->folder()}, m_home.path());
        // Bad arguments give exit code 2, which sets them apart from the other non-zero refusals
        // tested above.
        QCOMPARE(run.exitCode, 2);
        QVERIFY(m_fixture->files().isEmpty());
    }

private:
    // Lives for the whole test case because isolateSettingsStore points the settings store at it.
    QTemporaryDir m_settingsFolder;
    // Passed as the home folder of every run.
    QTemporaryDir m_home;
    std::unique_ptr<KvorraFixture> m_fixture;
};

QTEST_GUILESS_MAIN(TestSampleData)
#include "test_sample_data.moc"
