// The lookups the database object keeps prepared on SQLite read and fail as Qt's QSQLITE driver
// would have them: the same value types, the same messages, a lock wait told as one. They go
// before the connection closes, so that closing releases the files.
#include "kvorra_fixture.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {

constexpr qint32 Client = 1001;
constexpr qint32 Year = 2026;
const QString ClientLookup = QStringLiteral("SELECT SalaryType AS it FROM t..Payroll WHERE id = 5");

QVariant lookUp(KvorraLib::Database &database, const QString &lookup)
{
    QString statement = lookup;
    return database.GetSql(statement, QStringLiteral("it"), QStringLiteral("standard"));
}

// Runs script in the sqlite3 program on the file at path, as another program working on it.
void runSqlite(const QString &path, const char *script)
{
    QProcess sqlite;
    sqlite.start(QStringLiteral("sqlite3"), {path});
    QVERIFY(sqlite.waitForStarted());
    sqlite.write(script);
    sqlite.closeWriteChannel();
    QVERIFY(sqlite.waitForFinished(30000));
    QVERIFY2(sqlite.exitCode() == 0, sqlite.readAllStandardError().constData());
}

// How many of this process's descriptors are open on the file at path.
int descriptorsOpenOn(const QString &path)
{
    const QString file = QFileInfo(path).canonicalFilePath();
    int open = 0;
    QDirIterator descriptors(QStringLiteral("/proc/self/fd"),
                             QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    while (descriptors.hasNext()) {
        if (QFileInfo(descriptors.next()).symLinkTarget() == file)
            ++open;
    }
    return open;
}

} // namespace

class TestSqliteKeptLookups : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_settingsFolder.isValid());
        KvorraFixture::isolateSettingsStore(m_settingsFolder);
        // What Qt's own driver makes of the same statements, on a connection of its own.
        QSqlDatabase reference =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), referenceName);
        reference.setDatabaseName(QStringLiteral(":memory:"));
        QVERIFY(reference.open());
    }

    void cleanupTestCase() { QSqlDatabase::removeDatabase(referenceName); }

    void init()
    {
        m_fixture = std::make_unique<KvorraFixture>();
        m_fixture->createClient(
            Client, {QStringLiteral("INSERT INTO Payroll (id, SalaryType) VALUES (5, 'fast')")});
        m_fixture->createYear(Client, Year);
    }

    void cleanup() { m_fixture.reset(); }

    // Each storage class comes back as Qt's driver gives it, on the first run and when the kept
    // statement runs again; the column is found by name as Qt's record finds it.
    void valuesAsQtGivesThem_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<int>("type");
        QTest::newRow("integer") << "SELECT 9007199254740993 AS it" << int(QMetaType::LongLong);
        QTest::newRow("negative integer") << "SELECT -42 AS it" << int(QMetaType::LongLong);
        QTest::newRow("float") << "SELECT 2.5 AS it" << int(QMetaType::Double);
        QTest::newRow("text") << "SELECT 'blåbær' AS it" << int(QMetaType::QString);
        QTest::newRow("plain ASCII text") << "SELECT 'Fast lønn' AS it" << int(QMetaType::QString);
        QTest::newRow("ASCII text") << "SELECT 'Timel0nn 7' AS it" << int(QMetaType::QString);
        QTest::newRow("ASCII with NUL")
            << "SELECT CAST(x'610062' AS TEXT) AS it" << int(QMetaType::QString);
        QTest::newRow("ASCII then a high byte")
            << "SELECT CAST(x'616263ff' AS TEXT) AS it" << int(QMetaType::QString);
        QTest::newRow("not UTF-8")
            << "SELECT CAST(x'61c3ff80e282' AS TEXT) AS it" << int(QMetaType::QString);
        QTest::newRow("empty text") << "SELECT '' AS it" << int(QMetaType::QString);
        QTest::newRow("blob") << "SELECT x'00ff10' AS it" << int(QMetaType::QByteArray);
        QTest::newRow("empty blob") << "SELECT zeroblob(0) AS it" << int(QMetaType::QByteArray);
        QTest::newRow("name in capitals") << "SELECT 7 AS IT" << int(QMetaType::LongLong);
        QTest::newRow("quoted name") << "SELECT 'q' AS \"it\"" << int(QMetaType::QString);
        QTest::newRow("second column") << "SELECT 1 AS other, 'b' AS it" << int(QMetaType::QString);
    }

    void valuesAsQtGivesThem()
    {
        QFETCH(QString, statement);
        QFETCH(int, type);
        QSqlQuery reference(QSqlDatabase::database(referenceName));
        QVERIFY2(reference.exec(statement) && reference.next(),
                 qPrintable(reference.lastError().text()));
        const QVariant expected = reference.value(QStringLiteral("it"));
        QCOMPARE(expected.typeId(), type);
        const auto connection = KvorraFixture::login(Client, Year);
        QVERIFY(connection);
        for (int run = 0; run < 2; ++run) {
            const QVariant value = lookUp(*connection->db(), statement);
            QCOMPARE(connection->db()->m_error(), QString());
            QCOMPARE(value.typeId(), type);
            QCOMPARE(value, expected);
            if (type == QMetaType::QString) {
                QCOMPARE(value.toString().size(), expected.toString().size());
                QCOMPARE(value.toString().isNull(), expected.toString().isNull());
            }
        }
    }

    // Another program recreates a table with its columns in another order: SQLite prepares the
    // kept statement again, and the column is found by name again, not where it was before.
    void columnFoundAgainAfterTheSchemaChanged()
    {
        const QString clientFile = SqliteClientFiles(m_fixture->folder()).clientFile(Client);
        runSqlite(clientFile, "CREATE TABLE Shape (other TEXT, it TEXT);"
                              "INSERT INTO Shape VALUES ('first', 'second');");
        const auto connection = KvorraFixture::login(Client, Year);
        QVERIFY(connection);
        KvorraLib::Database &database = *connection->db();
        const QString lookup = QStringLiteral("SELECT * FROM t..Shape");
        for (int run = 0; run < 2; ++run)
            QCOMPARE(lookUp(database, lookup), QVariant(QStringLiteral("second")));

        runSqlite(clientFile, "DROP TABLE Shape;"
                              "CREATE TABLE Shape (it TEXT, other TEXT, third TEXT);"
                              "INSERT INTO Shape VALUES ('new first', 'new second', 'third');");
        for (int run = 0; run < 2; ++run) {
            QCOMPARE(lookUp(database, lookup), QVariant(QStringLiteral("new first")));
            QCOMPARE(database.m_error(), QString());
        }

        runSqlite(clientFile, "DROP TABLE Shape; CREATE TABLE Shape (other TEXT);"
                              "INSERT INTO Shape VALUES ('only');");
        QCOMPARE(lookUp(database, lookup), QVariant(QStringLiteral("standard")));
        QVERIFY2(database.m_error().contains(QStringLiteral("«it»")),
                 qPrintable(database.m_error()));
    }

    // NULL is no value at all, told apart from the default and from an empty text.
    void nullIsInvalid()
    {
        const auto connection = KvorraFixture::login(Client, Year);
        QVERIFY(connection);
        for (int run = 0; run < 2; ++run) {
            const QVariant value = lookUp(*connection->db(), QStringLiteral("SELECT NULL AS it"));
            QVERIFY(!value.isValid());
            QCOMPARE(connection->db()->m_error(), QString());
        }
    }

    // A statement that prepares but fails as it runs gives SQLite's message as Qt's driver does,
    // each time it is asked, and is no lock wait; a column not in the result is named.
    void failureAsQtTellsIt_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::newRow("integer overflow") << "SELECT abs(-9223372036854775807 - 1) AS it";
        QTest::newRow("malformed JSON") << "SELECT json('{') AS it";
        QTest::newRow("too big") << "SELECT zeroblob(2000000000) AS it";
    }

    void failureAsQtTellsIt()
    {
        QFETCH(QString, statement);
        QSqlQuery reference(QSqlDatabase::database(referenceName));
        QVERIFY(!reference.exec(statement));
        const QString expected = reference.lastError().databaseText();
        QVERIFY(!expected.isEmpty());
        const auto connection = KvorraFixture::login(Client, Year);
        QVERIFY(connection);
        KvorraLib::Database &database = *connection->db();
        for (int run = 0; run < 2; ++run) {
            QCOMPARE(lookUp(database, statement), QVariant(QStringLiteral("standard")));
            QCOMPARE(database.m_error(), expected);
            QVERIFY(!database.lockedOut());
        }
        QCOMPARE(lookUp(database, QStringLiteral("SELECT 1 AS annet")),
                 QVariant(QStringLiteral("standard")));
        QCOMPARE(database.m_error(),
                 QStringLiteral("Spørringen gir ingen kolonne med navnet «it»."));
    }

    // What is not one statement fails as Qt's driver fails it, and is not half run.
    void notOneStatement_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::newRow("two statements") << "SELECT 1 AS it; SELECT 2 AS it";
        QTest::newRow("comment only") << "-- SELECT 1 AS it";
    }

    void notOneStatement()
    {
        QFETCH(QString, statement);
        const auto connection = KvorraFixture::login(Client, Year);
        QVERIFY(connection);
        KvorraLib::Database &database = *connection->db();
        for (int run = 0; run < 2; ++run) {
            QCOMPARE(lookUp(database, statement), QVariant(QStringLiteral("standard")));
            QVERIFY(!database.m_error().isEmpty());
        }
    }

    // Another program holds the client file locked: the kept lookup waits its time out, fails as
    // a lock wait with SQLite's message, and reads again once the lock is gone.
    void lockWaitOfAKeptLookup()
    {
        const auto connection = KvorraFixture::login(Client, Year);
        QVERIFY(connection);
        KvorraLib::Database &database = *connection->db();
        QCOMPARE(lookUp(database, ClientLookup), QVariant(QStringLiteral("fast")));

        QProcess holder;
        holder.start(QStringLiteral("sqlite3"),
                     {SqliteClientFiles(m_fixture->folder()).clientFile(Client)});
        QVERIFY(holder.waitForStarted());
        holder.write(
            "BEGIN EXCLUSIVE;\nUPDATE Payroll SET SalaryType = 'akkord';\n.print holder\n");
        while (!holder.readAllStandardOutput().contains("holder"))
            QVERIFY2(holder.waitForReadyRead(30000), holder.readAllStandardError().constData());
        {
            const KvorraLib::LookupGroup group(database);
            QCOMPARE(lookUp(database, ClientLookup), QVariant(QStringLiteral("standard")));
        }
        QVERIFY2(database.m_error().contains(QStringLiteral("database is locked")),
                 qPrintable(database.m_error()));
        QVERIFY(database.lockedOut());

        holder.write("COMMIT;\n.quit\n");
        QVERIFY(holder.waitForFinished(30000));
        QCOMPARE(holder.exitCode(), 0);
        QCOMPARE(lookUp(database, ClientLookup), QVariant(QStringLiteral("akkord")));
        QCOMPARE(database.m_error(), QString());
        QVERIFY(!database.lockedOut());
    }

    // Closing with statements kept, a group's BEGIN and COMMIT among them, closes SQLite's
    // connection too: no descriptor stays open on either file.
    void closingReleasesTheFiles()
    {
        const SqliteClientFiles files(m_fixture->folder());
        const QStringList paths = {files.clientFile(Client), files.yearFile(Client, Year)};
        auto connection = KvorraFixture::login(Client, Year);
        QVERIFY(connection);
        KvorraLib::Database &database = *connection->db();
        for (const QString &path : paths)
            QVERIFY(descriptorsOpenOn(path) > 0);
        {
            const KvorraLib::LookupGroup group(database);
            QCOMPARE(lookUp(database, ClientLookup), QVariant(QStringLiteral("fast")));
            QCOMPARE(
                lookUp(database, QStringLiteral("SELECT COUNT(*) AS it FROM ty..TransPayroll")),
                QVariant(qlonglong(0)));
        }
        QCOMPARE(lookUp(database, ClientLookup), QVariant(QStringLiteral("fast")));
        connection.reset();
        for (const QString &path : paths)
            QCOMPARE(descriptorsOpenOn(path), 0);
    }

private:
    static inline const QString referenceName = QStringLiteral("reference");
    QTemporaryDir m_settingsFolder;
    std::unique_ptr<KvorraFixture> m_fixture;
};

QTEST_MAIN(TestSqliteKeptLookups)
#include "test_sqlite_kept_lookups.moc"
