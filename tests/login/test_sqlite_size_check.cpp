// While connected, SQLite's look at the size of a year's files, as it begins to read one, goes
// through the login's check of their paths. Where SQLite makes no such look (inside a transaction,
// and in WAL mode with a log holding frames) the check before a statement still looks at the path
// itself. After the disconnect, the descriptors the files had belong to whatever file is opened
// next, and the check must have let go of them.
#include "kvorra_fixture.h"

namespace {

constexpr qint32 Client = 1001;
constexpr qint32 Year = 2026;
const QString Replaced = QStringLiteral("er slettet, flyttet eller erstattet");
const QString ClientLookup = QStringLiteral("SELECT SalaryType AS it FROM t..Payroll WHERE id = 5");

QVariant lookUp(KvorraLib::Database &database)
{
    QString statement = ClientLookup;
    return database.GetSql(statement, QStringLiteral("it"), QString());
}

} // namespace

class TestSqliteSizeCheck : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_settingsFolder.isValid());
        KvorraFixture::isolateSettingsStore(m_settingsFolder);
    }

    // The connection reads the client file on where SQLite takes no new look at its size: inside
    // a transaction that has only read so far (it holds the file's lock, and no journal yet), or
    // in WAL mode once the log holds a write (SQLite takes the size from the log).
    void replacedFileCaughtWhereSqliteLooksAtNoSize_data()
    {
        QTest::addColumn<bool>("wal");
        QTest::addColumn<QString>("seen");
        QTest::newRow("rollback journal, a transaction that has only read") << false << "fast";
        QTest::newRow("WAL, the log holding a write") << true << "endret";
    }

    void replacedFileCaughtWhereSqliteLooksAtNoSize()
    {
        QFETCH(bool, wal);
        QFETCH(QString, seen);
        const KvorraFixture fixture;
        fixture.createClient(
            Client, {QStringLiteral("INSERT INTO Payroll (id, SalaryType) VALUES (5, 'fast')")});
        fixture.createYear(Client, Year);
        const QString clientFile = SqliteClientFiles(fixture.folder()).clientFile(Client);
        if (wal) {
            const SqliteFile file(clientFile);
            file.run(QStringLiteral("PRAGMA journal_mode=WAL"));
            QCOMPARE(file.pairs(QStringLiteral("SELECT journal_mode, 0 FROM pragma_journal_mode")),
                     QStringList{QStringLiteral("wal:0")});
        }
        const auto connection = KvorraFixture::login(Client, Year);
        QVERIFY(connection);
        KvorraLib::Database &database = *connection->db();
        const auto transaction = connection->transaction();
        QString error;
        if (wal) {
            QString update =
                QStringLiteral("UPDATE t..Payroll SET SalaryType = 'endret' WHERE id = 5");
            QVERIFY2(database.execute(update), qPrintable(database.m_error()));
        } else {
            QVERIFY2(transaction->begin({}, error), qPrintable(error));
        }
        QCOMPARE(lookUp(database), QVariant(seen));

        QVERIFY(replaceByCopy(clientFile));
        QCOMPARE(lookUp(database), QVariant(QString()));
        QVERIFY2(database.m_error().contains(Replaced), qPrintable(database.m_error()));
    }

    // The year's files are moved away after the disconnect, so a check still holding their
    // descriptors would refuse the next file opened under the same numbers.
    void databaseOpenedAfterDisconnectIsReadAsUsual()
    {
        const KvorraFixture fixture;
        fixture.createClient(Client);
        fixture.createYear(Client, Year);
        {
            const auto connection = KvorraFixture::login(Client, Year);
            QVERIFY(connection);
            QString lookup = QStringLiteral("SELECT count(*) AS n FROM ty..TransPayroll");
            QCOMPARE(connection->db()->GetSql(lookup, QStringLiteral("n"), -1).toInt(), 0);
        }
        QDir folder(fixture.folder());
        for (const QString &file :
             {KvorraLib::sqliteYearFileName(Client, Year), KvorraLib::sqliteClientFileName(Client)})
            QVERIFY(folder.rename(file, file + QStringLiteral(".moved")));

        QTemporaryDir otherFolder;
        QVERIFY(otherFolder.isValid());
        const SqliteFile other(otherFolder.filePath(QStringLiteral("other.sqlite")));
        other.run(QStringLiteral("CREATE TABLE Notes (v)"));
        other.run(QStringLiteral("INSERT INTO Notes VALUES ('kept')"));
        QCOMPARE(other.pairs(QStringLiteral("SELECT v, 0 FROM Notes")),
                 QStringList{QStringLiteral("kept:0")});
    }

private:
    QTemporaryDir m_settingsFolder;
};

QTEST_GUILESS_MAIN(TestSqliteSizeCheck)
#include "test_sqlite_size_check.moc"
