// The lookups of one LookupGroup are checked together and read in one read transaction: each file
// is checked before the group's first statement that uses it, the next group looks again, and a
// group leaves no lock, snapshot or transaction of its own behind.
#include "kvorra_fixture.h"
#include "running_on_windows.h"
#include "sqlite_shell.h"

#include <optional>

namespace {

constexpr qint32 Client = 1001;
constexpr qint32 Year = 2026;
const QString Replaced = QStringLiteral("er slettet, flyttet eller erstattet");
const QString ClientLookup = QStringLiteral("SELECT SalaryType AS it FROM t..Payroll WHERE id = 5");
const QString YearLookup =
    QStringLiteral("SELECT GridColRef AS it FROM ty..TransPayroll WHERE id = 1");

QVariant lookUp(KvorraLib::Database &database, const QString &lookup)
{
    QString statement = lookup;
    return database.GetSql(statement, QStringLiteral("it"), QString());
}

} // namespace

class TestSqliteLookupGroups : public QObject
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
        m_fixture = std::make_unique<KvorraFixture>();
        m_fixture->createClient(
            Client, {QStringLiteral("INSERT INTO Payroll (id, SalaryType) VALUES (5, 'fast')")});
        m_fixture->createYear(
            Client, Year,
            {QStringLiteral("INSERT INTO TransPayroll VALUES (1, 5, 1, '2026-01-31', 100)")});
    }

    void cleanup() { m_fixture.reset(); }

    // A client file replaced under the connection is caught by the first lookup that reads it
    // after the replacement: the first of the next group, or a later one of the same group when
    // the group's lookups before read the year file only. Both lookups are kept from an earlier
    // run, so that each is checked for the file it reads only (a new one is checked for all).
    void replacedFileCaughtByItsNextLookup_data()
    {
        QTest::addColumn<bool>("sameGroup");
        QTest::newRow("next group") << false;
        QTest::newRow("same group, after a lookup of the year file") << true;
    }

    void replacedFileCaughtByItsNextLookup()
    {
        QFETCH(bool, sameGroup);
        const auto connection = KvorraFixture::login(Client, Year);
        QVERIFY(connection);
        KvorraLib::Database &database = *connection->db();
        const QString clientFile = SqliteClientFiles(m_fixture->folder()).clientFile(Client);
        for (const QString &lookup : {YearLookup, ClientLookup})
            QVERIFY2(!lookUp(database, lookup).toString().isEmpty(),
                     qPrintable(database.m_error()));
        std::optional<KvorraLib::LookupGroup> group(std::in_place, database);
        QVERIFY2(!lookUp(database, sameGroup ? YearLookup : ClientLookup).toString().isEmpty(),
                 qPrintable(database.m_error()));
        if (!sameGroup)
            group.emplace(database);
        QVERIFY(replaceByCopy(clientFile));
        QCOMPARE(lookUp(database, ClientLookup), QVariant(QString()));
        QVERIFY2(database.m_error().contains(Replaced), qPrintable(database.m_error()));
    }

    // A group's check does not reach past its end: a lookup alone after the group, on a file
    // replaced after the group ended, is refused.
    void lookupAloneAfterAGroupIsChecked()
    {
        const auto connection = KvorraFixture::login(Client, Year);
        QVERIFY(connection);
        KvorraLib::Database &database = *connection->db();
        {
            const KvorraLib::LookupGroup group(database);
            QVERIFY2(!lookUp(database, ClientLookup).toString().isEmpty(),
                     qPrintable(database.m_error()));
        }
        QVERIFY(replaceByCopy(SqliteClientFiles(m_fixture->folder()).clientFile(Client)));
        QCOMPARE(lookUp(database, ClientLookup), QVariant(QString()));
        QVERIFY2(database.m_error().contains(Replaced), qPrintable(database.m_error()));
    }

    // Another program writes between two groups without waiting for a lock, and the next group
    // reads what it wrote: the group before, a failed lookup in it included, left neither a lock
    // (rollback journal) nor an old snapshot (WAL) behind.
    void otherProgramWritesBetweenGroups_data()
    {
        QTest::addColumn<bool>("wal");
        QTest::newRow("rollback journal") << false;
        QTest::newRow("WAL") << true;
    }

    void otherProgramWritesBetweenGroups()
    {
        QFETCH(bool, wal);
        const QString clientFile = SqliteClientFiles(m_fixture->folder()).clientFile(Client);
        if (wal)
            QCOMPARE(otherProgram(clientFile, QStringLiteral("PRAGMA journal_mode=WAL;")),
                     QStringLiteral("wal"));
        const auto connection = KvorraFixture::login(Client, Year);
        QVERIFY(connection);
        KvorraLib::Database &database = *connection->db();
        for (const QString &salaryType : {QStringLiteral("timelønn"), QStringLiteral("akkord")}) {
            {
                const KvorraLib::LookupGroup group(database);
                QVERIFY2(!lookUp(database, ClientLookup).toString().isEmpty(),
                         qPrintable(database.m_error()));
                QCOMPARE(lookUp(database, QStringLiteral("SELECT NoSuchColumn AS it FROM "
                                                         "t..Payroll")),
                         QVariant(QString()));
                QVERIFY(!database.m_error().isEmpty());
            }
            otherProgram(clientFile,
                         QStringLiteral("BEGIN EXCLUSIVE; UPDATE Payroll SET SalaryType = '%1' "
                                        "WHERE id = 5; COMMIT;")
                             .arg(salaryType));
            const KvorraLib::LookupGroup group(database);
            QCOMPARE(lookUp(database, ClientLookup), QVariant(salaryType));
        }
    }

    // A file another program turns to WAL between two groups has its log watched from the next
    // group on, although the group before had found the file without one: its log deleted under
    // the connection stops the lookups after it.
    void fileTurnedToWalBetweenGroupsHasItsLogWatched()
    {
        if (RunningOnWindows())
            QSKIP("Windows lets no program delete a log file SQLite holds open");
        const QString clientFile = SqliteClientFiles(m_fixture->folder()).clientFile(Client);
        const auto connection = KvorraFixture::login(Client, Year);
        QVERIFY(connection);
        KvorraLib::Database &database = *connection->db();
        const auto lookUpTwiceInAGroup = [&] {
            const KvorraLib::LookupGroup group(database);
            QCOMPARE(lookUp(database, ClientLookup), QVariant(QStringLiteral("fast")));
            QCOMPARE(lookUp(database, ClientLookup), QVariant(QStringLiteral("fast")));
        };
        lookUpTwiceInAGroup();
        QCOMPARE(otherProgram(clientFile, QStringLiteral("PRAGMA journal_mode=WAL;")),
                 QStringLiteral("wal"));
        lookUpTwiceInAGroup();
        QVERIFY(QFileInfo::exists(clientFile + QStringLiteral("-wal")));

        QVERIFY(QFile::remove(clientFile + QStringLiteral("-wal")));
        const KvorraLib::LookupGroup group(database);
        QCOMPARE(lookUp(database, ClientLookup), QVariant(QString()));
        QVERIFY2(database.m_error().contains(QStringLiteral("som databasen skriver gjennom, er "
                                                            "slettet eller erstattet")),
                 qPrintable(database.m_error()));
    }

    // A write inside a group runs and commits as it would alone: another program reads it before
    // the group ends.
    void writeInsideGroupCommitsAtOnce()
    {
        const auto connection = KvorraFixture::login(Client, Year);
        QVERIFY(connection);
        KvorraLib::Database &database = *connection->db();
        const KvorraLib::LookupGroup group(database);
        QCOMPARE(lookUp(database, ClientLookup), QVariant(QStringLiteral("fast")));
        QString update = QStringLiteral("UPDATE t..Payroll SET SalaryType = 'endret' WHERE id = 5");
        QVERIFY2(database.execute(update), qPrintable(database.m_error()));
        QCOMPARE(otherProgram(SqliteClientFiles(m_fixture->folder()).clientFile(Client),
                              QStringLiteral("SELECT SalaryType FROM Payroll WHERE id = 5;")),
                 QStringLiteral("endret"));
        QCOMPARE(lookUp(database, ClientLookup), QVariant(QStringLiteral("endret")));
    }

    // Inside the caller's transaction a group neither ends it nor begins one of its own: the
    // group reads the transaction's change, and the rollback after the group undoes it.
    void groupInsideTransactionLeavesItOpen()
    {
        const auto connection = KvorraFixture::login(Client, Year);
        QVERIFY(connection);
        KvorraLib::Database &database = *connection->db();
        const auto transaction = connection->transaction();
        QString error;
        QVERIFY2(transaction->begin({}, error), qPrintable(error));
        QString update = QStringLiteral("UPDATE t..Payroll SET SalaryType = 'endret' WHERE id = 5");
        QVERIFY2(database.execute(update), qPrintable(database.m_error()));
        {
            const KvorraLib::LookupGroup group(database);
            QCOMPARE(lookUp(database, ClientLookup), QVariant(QStringLiteral("endret")));
        }
        QVERIFY2(transaction->rollback(error), qPrintable(error));
        QCOMPARE(lookUp(database, ClientLookup), QVariant(QStringLiteral("fast")));
    }

private:
    QTemporaryDir m_settingsFolder;
    std::unique_ptr<KvorraFixture> m_fixture;
};

QTEST_MAIN(TestSqliteLookupGroups)
#include "test_sqlite_lookup_groups.moc"
