// A statement kept prepared is checked, before each run, for the files its program uses; one that
// SQLite prepares again and that then reaches for another file has that file checked first.
#include "kvorra_fixture.h"

namespace {

constexpr qint32 Client = 1001;
constexpr qint32 Year = 2026;
const QString Replaced = QStringLiteral("er slettet, flyttet eller erstattet");

} // namespace

class TestSqliteStatementFiles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_settingsFolder.isValid());
        KvorraFixture::isolateSettingsStore(m_settingsFolder);
    }

    // A lookup asked again is refused once a file it reads is replaced, whether its table names
    // the file by prefix or SQLite finds it by name alone.
    void keptLookupSeesItsFileReplaced_data()
    {
        QTest::addColumn<QString>("lookup");
        QTest::addColumn<bool>("readsYearFile");
        QTest::newRow("client table by prefix")
            << "SELECT SalaryType AS it FROM t..Payroll WHERE id = 5" << false;
        QTest::newRow("year table by prefix")
            << "SELECT GridColRef AS it FROM ty..TransPayroll WHERE id = 1" << true;
        QTest::newRow("client table by name alone") << "SELECT v AS it FROM OnlyInClient" << false;
        QTest::newRow("year table by name alone") << "SELECT v AS it FROM OnlyInYear" << true;
        QTest::newRow("both files, the year's in a subquery")
            << "SELECT SalaryType AS it FROM t..Payroll WHERE id = "
               "(SELECT GridColRef FROM ty..TransPayroll WHERE id = 1)"
            << true;
    }

    void keptLookupSeesItsFileReplaced()
    {
        QFETCH(QString, lookup);
        QFETCH(bool, readsYearFile);
        const KvorraFixture fixture;
        fixture.createClient(Client, {QStringLiteral("INSERT INTO Payroll (id, SalaryType) "
                                                     "VALUES (5, 'fast')"),
                                      QStringLiteral("CREATE TABLE OnlyInClient (v)"),
                                      QStringLiteral("INSERT INTO OnlyInClient VALUES ('k')")});
        fixture.createYear(
            Client, Year,
            {QStringLiteral("INSERT INTO TransPayroll VALUES (1, 5, 1, '2026-01-31', 100)"),
             QStringLiteral("CREATE TABLE OnlyInYear (v)"),
             QStringLiteral("INSERT INTO OnlyInYear VALUES ('y')")});
        const auto connection = KvorraFixture::login(Client, Year);
        QVERIFY(connection);
        KvorraLib::Database &database = *connection->db();
        QString statement = lookup;
        const QVariant first = database.GetSql(statement, QStringLiteral("it"), QString());
        QVERIFY2(!first.toString().isEmpty(), qPrintable(database.m_error()));

        const QDir folder(fixture.folder());
        const QString yearFile = folder.filePath(KvorraLib::sqliteYearFileName(Client, Year));
        const QString clientFile = folder.filePath(KvorraLib::sqliteClientFileName(Client));
        QVERIFY(replaceByCopy(readsYearFile ? yearFile : clientFile));
        statement = lookup;
        QCOMPARE(database.GetSql(statement, QStringLiteral("it"), QString()), QVariant(QString()));
        QVERIFY2(database.m_error().contains(Replaced), qPrintable(database.m_error()));
    }

    // Another program's change of the client file's schema makes SQLite prepare a kept lookup
    // again as it runs. A table name alone that first found the client's table then finds the
    // year's, made since: the year file, which the lookup never read before, is checked then, and
    // its replacement refuses the lookup instead of reading the file no longer at its path.
    void lookupPreparedAgainChecksTheFileItNowReads()
    {
        const KvorraFixture fixture;
        fixture.createClient(Client, {QStringLiteral("CREATE TABLE Shared (v)"),
                                      QStringLiteral("INSERT INTO Shared VALUES ('client')")});
        fixture.createYear(Client, Year);
        const auto connection = KvorraFixture::login(Client, Year);
        QVERIFY(connection);
        KvorraLib::Database &database = *connection->db();
        const QString lookup = QStringLiteral("SELECT v AS it FROM Shared");
        QString statement = lookup;
        QCOMPARE(database.GetSql(statement, QStringLiteral("it"), QString()),
                 QVariant(QStringLiteral("client")));

        QString create = QStringLiteral("CREATE TABLE ty..Shared (v)");
        QVERIFY2(database.execute(create), qPrintable(database.m_error()));
        QString insert = QStringLiteral("INSERT INTO ty..Shared VALUES ('year')");
        QVERIFY2(database.execute(insert), qPrintable(database.m_error()));
        const QDir folder(fixture.folder());
        QVERIFY(replaceByCopy(folder.filePath(KvorraLib::sqliteYearFileName(Client, Year))));
        changeSchema(folder.filePath(KvorraLib::sqliteClientFileName(Client)));

        statement = lookup;
        QCOMPARE(database.GetSql(statement, QStringLiteral("it"), QString()), QVariant(QString()));
        QVERIFY2(database.m_error().contains(Replaced), qPrintable(database.m_error()));
    }

private:
    // Adds a table to the file at path through a connection of its own, as another program would.
    static void changeSchema(const QString &path)
    {
        const QString name = QStringLiteral("other program");
        {
            QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            other.setDatabaseName(path);
            QVERIFY2(other.open(), qPrintable(other.lastError().text()));
            QSqlQuery create(other);
            QVERIFY2(create.exec(QStringLiteral("CREATE TABLE Added (v)")),
                     qPrintable(create.lastError().text()));
        }
        QSqlDatabase::removeDatabase(name);
    }

    QTemporaryDir m_settingsFolder;
};

QTEST_MAIN(TestSqliteStatementFiles)
#include "test_sqlite_statement_files.moc"
