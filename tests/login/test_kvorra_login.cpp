#include "kvorra_fixture.h"

#include <QSqlDatabase>

using KvorraLib::ComponentRegistry;
using KvorraLib::Connection;

namespace {

const QString secret = QStringLiteral("hemmelig-passord");

const QStringList clientRows = {
    QStringLiteral("INSERT INTO Payroll VALUES (501, '110', 3, 'Timelønn')"),
};

QStringList yearRows(int transactions)
{
    QStringList rows;
    for (int id = 1; id <= transactions; ++id)
        rows << QStringLiteral("INSERT INTO TransPayroll VALUES (%1, 501, 7, '2026-01-31', 100)")
                    .arg(id);
    return rows;
}

QString countPayrollTransactions(Connection &connection)
{
    QString statement = QStringLiteral("SELECT COUNT(*) AS it FROM ty..TransPayroll");
    return connection.db()->GetSql(statement, QStringLiteral("it"), QString()).toString();
}

} // namespace

class TestKvorraLogin : public QObject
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
        QLocale::setDefault(QLocale(QLocale::NorwegianBokmal, QLocale::Norway));
        m_fixture = std::make_unique<KvorraFixture>();
    }
    void cleanup() { m_fixture.reset(); }

    // The SQLite files need no credentials, so any given are ignored.
    void loginIgnoresCredentials()
    {
        m_fixture->createClient(1001);
        m_fixture->createYear(1001, 2026);
        KvorraLib::Kvorra component;
        std::unique_ptr<Connection> connection;
        QVERIFY(component.Loginn(1001, QStringLiteral("ola"), secret, connection, 2026));
        QVERIFY(connection);
        const QByteArray settings = m_fixture->settingsText();
        QVERIFY(settings.contains("dataFolder"));
        QVERIFY(!settings.contains(secret.toUtf8()));
    }

    // The two numbers choose the files: each year of a client sees its own transactions and the
    // client's settings.
    void loginOpensTheClientsYear()
    {
        m_fixture->createClient(1001, clientRows);
        m_fixture->createYear(1001, 2025, yearRows(2));
        m_fixture->createYear(1001, 2026, yearRows(5));

        const auto connection = KvorraFixture::login(1001, 2026);
        QVERIFY(connection);
        QVERIFY(connection->db());
        QCOMPARE(countPayrollTransactions(*connection), QStringLiteral("5"));
        QString statement =
            QStringLiteral("SELECT Description AS it FROM t..Payroll WHERE id = 501");
        QCOMPARE(connection->db()->GetSql(statement, QStringLiteral("it"), QString()).toString(),
                 QStringLiteral("Timelønn"));

        const auto earlierYear = KvorraFixture::login(1001, 2025);
        QVERIFY(earlierYear);
        QCOMPARE(countPayrollTransactions(*earlierYear), QStringLiteral("2"));
        QCOMPARE(countPayrollTransactions(*connection), QStringLiteral("5"));
    }

    void refusedLogin_data()
    {
        QTest::addColumn<bool>("clientExists");
        QTest::addColumn<bool>("yearExists");
        QTest::addColumn<qint32>("clientNumber");
        QTest::addColumn<qint32>("year");
        QTest::addColumn<QStringList>("messageParts");

        const QStringList namesBoth = {"klient 1001", "år 2026"};
        QTest::newRow("missing client")
            << false << true << 1001 << 2026 << (namesBoth + QStringList{"client-1001.sqlite"});
        QTest::newRow("missing year") << true << false << 1001 << 2026
                                      << (namesBoth + QStringList{"client-1001-year-2026.sqlite"});
        QTest::newRow("another client's year")
            << true << true << 1002 << 2026 << QStringList{"klient 1002", "år 2026"};
        QTest::newRow("another year")
            << true << true << 1001 << 2027 << QStringList{"klient 1001", "år 2027"};
        QTest::newRow("client 0") << true << true << 0 << 2026 << QStringList{"klient 0"};
        QTest::newRow("negative client")
            << true << true << -1001 << 2026 << QStringList{"klient -1001"};
        QTest::newRow("year 0") << true << true << 1001 << 0 << QStringList{"år 0"};
        QTest::newRow("negative year") << true << true << 1001 << -2026 << QStringList{"år -2026"};
    }

    // A refused login names the client and the year, leaves the caller's connection as it was
    // and never creates a database file.
    void refusedLogin()
    {
        QFETCH(bool, clientExists);
        QFETCH(bool, yearExists);
        QFETCH(qint32, clientNumber);
        QFETCH(qint32, year);
        QFETCH(QStringList, messageParts);
        if (clientExists)
            m_fixture->createClient(1001);
        if (yearExists)
            m_fixture->createYear(1001, 2026);
        const QStringList filesBefore = m_fixture->files();

        KvorraLib::Kvorra component;
        std::unique_ptr<Connection> connection;
        QVERIFY(!component.Loginn(clientNumber, QStringLiteral("ola"), secret, connection, year));
        QVERIFY(!connection);
        for (const QString &part : messageParts)
            QVERIFY2(component.m_error().contains(part), qPrintable(component.m_error()));
        QVERIFY(!component.m_error().contains(secret));
        QCOMPARE(m_fixture->files(), filesBefore);
        QVERIFY(QSqlDatabase::connectionNames().isEmpty());
    }

    // The tables and columns the dialog uses must be there; anything else is refused with a
    // message naming what is missing. Names match as SQLite matches them, in any case.
    void loginChecksTheTables_data()
    {
        QTest::addColumn<QStringList>("clientSchema");
        QTest::addColumn<QStringList>("yearSchema");
        QTest::addColumn<QString>("message");
        const QStringList client = KvorraLib::clientSchemaStatements();
        const QStringList year = KvorraLib::yearSchemaStatements();
        const QString refused = "Databasen for klient 1001, år 2026 kan ikke brukes: ";
        QTest::newRow("complete") << client << year << QString();
        QTest::newRow("names in other cases")
            << QStringList{"CREATE TABLE payroll (ID INTEGER PRIMARY KEY, salarytype TEXT,"
                           " ACTIVITIESREF INTEGER)"}
            << QStringList{"CREATE TABLE transpayroll (gridcolref INTEGER)",
                           "CREATE TABLE TRANSINVOICE (GRIDCOLREF INTEGER)"}
            << QString();
        QTest::newRow("id without a type") << QStringList{"CREATE TABLE Payroll (id, SalaryType,"
                                                          " ActivitiesRef)"}
                                           << year << QString();
        QTest::newRow("client file without Payroll")
            << QStringList{"CREATE TABLE Settings (id INTEGER)"} << year
            << refused + "tabellen «Payroll» finnes ikke eller kan ikke leses (no such table: "
                         "client.Payroll).";
        QTest::newRow("Payroll without ActivitiesRef")
            << QStringList{"CREATE TABLE Payroll (id INTEGER PRIMARY KEY, SalaryType TEXT)"} << year
            << refused + "tabellen «Payroll» mangler kolonnen «ActivitiesRef» (no such column: "
                         "ActivitiesRef).";
        QTest::newRow("year file without TransInvoice")
            << client << year.mid(0, 2)
            << refused + "tabellen «TransInvoice» finnes ikke eller kan ikke leses (no such "
                         "table: main.TransInvoice).";
        QTest::newRow("TransPayroll with another reference column")
            << client
            << QStringList{"CREATE TABLE TransPayroll (id INTEGER PRIMARY KEY, GridCol INTEGER)",
                           year.at(2)}
            << refused + "tabellen «TransPayroll» mangler kolonnen «GridColRef» (no such column: "
                         "GridColRef).";
        QTest::newRow("year file without tables")
            << client << QStringList{}
            << refused + "tabellen «TransPayroll» finnes ikke eller kan ikke leses (no such "
                         "table: main.TransPayroll).";
    }
    void loginChecksTheTables()
    {
        QFETCH(QStringList, clientSchema);
        QFETCH(QStringList, yearSchema);
        QFETCH(QString, message);
        const QDir folder(m_fixture->folder());
        QString error;
        QVERIFY2(KvorraLib::createSqliteDatabase(
                     folder.filePath(KvorraLib::sqliteClientFileName(1001)), clientSchema, error),
                 qPrintable(error));
        QVERIFY2(KvorraLib::createSqliteDatabase(
                     folder.filePath(KvorraLib::sqliteYearFileName(1001, 2026)), yearSchema, error),
                 qPrintable(error));

        KvorraLib::Kvorra component;
        std::unique_ptr<Connection> connection;
        const bool accepted = component.Loginn(1001, {}, {}, connection, 2026);
        QCOMPARE(component.m_error(), message);
        QCOMPARE(accepted, message.isEmpty());
        QCOMPARE(bool(connection), message.isEmpty());
        connection.reset();
        QVERIFY(QSqlDatabase::connectionNames().isEmpty());
    }

    void refusedLoginKeepsTheCallersConnection()
    {
        m_fixture->createClient(1001);
        m_fixture->createYear(1001, 2026);
        std::unique_ptr<Connection> connection = KvorraFixture::login(1001, 2026);
        QVERIFY(connection);
        const Connection *before = connection.get();

        KvorraLib::Kvorra component;
        QVERIFY(!component.Loginn(1001, {}, {}, connection, 2027));
        QCOMPARE(connection.get(), before);
        QCOMPARE(countPayrollTransactions(*connection), QStringLiteral("0"));
    }

    void settingRefused_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");

        QTest::newRow("unknown driver") << "driver" << QVariant("QNOSUCHDRIVER");
        QTest::newRow("empty driver") << "driver" << QVariant("");
        QTest::newRow("driver in lower case") << "driver" << QVariant("qsqlite");
        QTest::newRow("missing data folder") << "dataFolder" << QVariant("/no/such/folder");
        QTest::newRow("empty data folder") << "dataFolder" << QVariant("");
        QTest::newRow("relative data folder") << "dataFolder" << QVariant(".");
    }

    void settingRefused()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        m_fixture->createClient(1001);
        m_fixture->createYear(1001, 2026);
        KvorraFixture::setSetting(key, value);

        KvorraLib::Kvorra component;
        std::unique_ptr<Connection> connection;
        QVERIFY(!component.Loginn(1001, {}, {}, connection, 2026));
        QVERIFY(!connection);
        QVERIFY2(component.m_error().contains(QStringLiteral("«%1»").arg(key)),
                 qPrintable(component.m_error()));
    }

    // The settings are read at every attempt: pointing the data folder elsewhere takes effect at
    // once, and the data folder in force is the one set.
    void settingsAreReadForEveryLogin()
    {
        m_fixture->createClient(1001);
        m_fixture->createYear(1001, 2026);
        QCOMPARE(KvorraLib::kvorraDataFolder(), m_fixture->folder());
        QVERIFY(KvorraFixture::login(1001, 2026));

        QTemporaryDir emptyFolder;
        KvorraFixture::setSetting("dataFolder", emptyFolder.path());
        QCOMPARE(KvorraLib::kvorraDataFolder(), emptyFolder.path());
        KvorraLib::Kvorra component;
        std::unique_ptr<Connection> connection;
        QVERIFY(!component.Loginn(1001, {}, {}, connection, 2026));
        QVERIFY(QDir(emptyFolder.path()).isEmpty());
    }

    // Each connection has a Qt SQL connection of its own, removed without a warning about
    // queries still in use when the connection goes.
    void connectionsAreIndependentAndCleanedUp()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        m_fixture->createClient(1001);
        m_fixture->createYear(1001, 2026, yearRows(1));
        auto first = KvorraFixture::login(1001, 2026);
        auto second = KvorraFixture::login(1001, 2026);
        QVERIFY(first && second);
        QCOMPARE(QSqlDatabase::connectionNames().size(), 2);

        first.reset();
        QCOMPARE(QSqlDatabase::connectionNames().size(), 1);
        QCOMPARE(countPayrollTransactions(*second), QStringLiteral("1"));
        second.reset();
        QVERIFY(QSqlDatabase::connectionNames().isEmpty());
    }

    void registryCreatesRegisteredComponentsOnly()
    {
        ComponentRegistry registry;
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, registry.create("KvorraLib.Kvorra"));

        KvorraLib::registerKvorra(registry);
        const auto first = registry.create(QStringLiteral("KvorraLib.Kvorra"));
        const auto second = registry.create(QStringLiteral("KvorraLib.Kvorra"));
        QVERIFY(dynamic_cast<KvorraLib::Kvorra *>(first.get()));
        QVERIFY(first != second);

        try {
            registry.create(QStringLiteral("KvorraLib.Nothing"));
            QFAIL("an unknown class identifier gave a component");
        } catch (const std::runtime_error &error) {
            QVERIFY2(QString::fromStdString(error.what()).contains("KvorraLib.Nothing"),
                     error.what());
        }
    }

private:
    QTemporaryDir m_settingsFolder;
    std::unique_ptr<KvorraFixture> m_fixture;
};

QTEST_GUILESS_MAIN(TestKvorraLogin)
#include "test_kvorra_login.moc"
