// The login component on SQLite files: the shared cases (kvorra_login_cases.h), then what only
// the files have (credentials ignored, the data folder setting, SQLite's loose schemas) and the
// cases that reach no database at all, which run here once.
#include "kvorra_login_cases.h"
#include "sqlite_login_backend.h"

#include <QSqlDatabase>

using KvorraLib::KvorraSettings;

using KvorraLib::ComponentRegistry;
using KvorraLib::Connection;

namespace {

// A password the cases must never find in the settings store or in an error message.
const QString secret = QStringLiteral("hemmelig-passord");

} // namespace

class SqliteKvorraCases : public LoginCases
{
    Q_OBJECT

public:
    // m_sqlite is the very backend handed to LoginCases, kept with its own type so the cases can
    // reach its fixture.
    explicit SqliteKvorraCases(SqliteLoginBackend &backend) : LoginCases(backend), m_sqlite(backend)
    {
    }

private slots:
    void init() { resetBackend(); }

    // The SQLite files need no credentials, so any given are ignored.
    void loginIgnoresCredentials()
    {
        files().createClient(1001);
        files().createYear(1001, 2026);
        KvorraLib::Kvorra component;
        std::unique_ptr<Connection> connection;
        QVERIFY(component.Loginn(1001, QStringLiteral("ola"), secret, connection, 2026));
        QVERIFY(connection);
        // The settings text holds the data folder the login used, but not the password it was
        // given.
        const QString settings = KvorraFixture::settingsText();
        QVERIFY(settings.contains(QStringLiteral("dataFolder=")));
        QVERIFY(!settings.contains(secret));
    }

    void refusedNumbers_data()
    {
        QTest::addColumn<qint32>("clientNumber");
        QTest::addColumn<qint32>("year");
        QTest::addColumn<QString>("messagePart");

        // Each expected part names the refused number as the message writes it, e.g. "klient
        // -1001" or "år -2026".
        QTest::newRow("client 0") << 0 << 2026 << "klient 0";
        QTest::newRow("negative client") << -1001 << 2026 << "klient -1001";
        QTest::newRow("year 0") << 1001 << 0 << "år 0";
        QTest::newRow("negative year") << 1001 << -2026 << "år -2026";
    }
    // A client number or year of 0 or less is refused before any database is opened or made.
    void refusedNumbers()
    {
        QFETCH(qint32, clientNumber);
        QFETCH(qint32, year);
        QFETCH(QString, messagePart);
        files().createClient(1001);
        files().createYear(1001, 2026);
        // The files list is taken after valid files exist, so a refusal that made a file for the
        // bad numbers would change it.
        const QStringList filesBefore = files().files();

        KvorraLib::Kvorra component;
        std::unique_ptr<Connection> connection;
        QVERIFY(!component.Loginn(clientNumber, QStringLiteral("ola"), secret, connection, year));
        QVERIFY(!connection);
        QVERIFY2(component.m_error().contains(messagePart), qPrintable(component.m_error()));
        QVERIFY(!component.m_error().contains(secret));
        QCOMPARE(files().files(), filesBefore);
        // No Qt connection may be left registered once the component is refused.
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
        // Tables and columns written in other cases, plus only the columns the dialog needs, are
        // accepted.
        QTest::newRow("names in other cases")
            << QStringList{"CREATE TABLE payroll (ID INTEGER PRIMARY KEY, salarytype TEXT,"
                           " ACTIVITIESREF INTEGER)"}
            << QStringList{"CREATE TABLE transpayroll (gridcolref INTEGER)",
                           "CREATE TABLE TRANSINVOICE (GRIDCOLREF INTEGER)"}
            << QString();
        // A column with no declared type, which SQLite allows, still passes the check.
        QTest::newRow("id without a type") << QStringList{"CREATE TABLE Payroll (id, SalaryType,"
                                                          " ActivitiesRef)"}
                                           << year << QString();
        // With the year file empty, the message names the first missing table and adds SQLite's
        // own error text in brackets.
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
        const QDir folder(files().folder());
        QString error;
        QVERIFY2(KvorraLib::createSqliteDatabase(
                     folder.filePath(KvorraLib::sqliteClientFileName(1001)), clientSchema, error),
                 qPrintable(error));
        QVERIFY2(KvorraLib::createSqliteDatabase(
                     folder.filePath(KvorraLib::sqliteYearFileName(1001, 2026)), yearSchema, error),
                 qPrintable(error));

        KvorraLib::Kvorra component;
        std::unique_ptr<Connection> connection;
        // Empty credentials, since the files need none.
        const bool accepted = component.Loginn(1001, {}, {}, connection, 2026);
        QCOMPARE(component.m_error(), message);
        // An empty expected message means the login must succeed and hand back a connection.
        QCOMPARE(accepted, message.isEmpty());
        QCOMPARE(bool(connection), message.isEmpty());
        // Dropping the connection must also remove its Qt connection.
        connection.reset();
        QVERIFY(QSqlDatabase::connectionNames().isEmpty());
    }

    void settingRefused_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");

        // Each row sets one setting wrong while the client files are valid, so the refusal can
        // only come from that setting.
        QTest::newRow("unknown driver") << KvorraSettings::driverKey << QVariant("QNOSUCHDRIVER");
        QTest::newRow("empty driver") << KvorraSettings::driverKey << QVariant("");
        // The driver name is matched exactly, so the lower-case spelling is refused.
        QTest::newRow("driver in lower case") << KvorraSettings::driverKey << QVariant("qsqlite");
        QTest::newRow("missing data folder")
            << KvorraSettings::dataFolderKey << QVariant("/no/such/folder");
        QTest::newRow("empty data folder") << KvorraSettings::dataFolderKey << QVariant("");
        // A relative folder is refused even though it exists.
        QTest::newRow("relative data folder") << KvorraSettings::dataFolderKey << QVariant(".");
    }

    void settingRefused()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        files().createClient(1001);
        files().createYear(1001, 2026);
        KvorraFixture::setSetting(key, value);

        KvorraLib::Kvorra component;
        std::unique_ptr<Connection> connection;
        QVERIFY(!component.Loginn(1001, {}, {}, connection, 2026));
        QVERIFY(!connection);
        // The message must name the faulty setting's key between « and ».
        QVERIFY2(component.m_error().contains(QStringLiteral("«%1»").arg(key)),
                 qPrintable(component.m_error()));
    }

    // The settings are read at every attempt: pointing the data folder elsewhere takes effect at
    // once, and the data folder in force is the one set.
    void settingsAreReadForEveryLogin()
    {
        files().createClient(1001);
        files().createYear(1001, 2026);
        // The folder in force is the fixture's before anything is changed.
        QCOMPARE(KvorraLib::kvorraDataFolder(), files().folder());
        QVERIFY(m_backend.login(1001, 2026));

        QTemporaryDir emptyFolder;
        KvorraFixture::setSetting(KvorraSettings::dataFolderKey, emptyFolder.path());
        QCOMPARE(KvorraLib::kvorraDataFolder(), emptyFolder.path());
        KvorraLib::Kvorra component;
        std::unique_ptr<Connection> connection;
        // The empty folder has no files for client 1001, so the login fails at once after the
        // change.
        QVERIFY(!component.Loginn(1001, {}, {}, connection, 2026));
        // The failed login leaves the empty folder empty: it makes no file for the missing client.
        QVERIFY(QDir(emptyFolder.path()).isEmpty());
    }

    void registryCreatesRegisteredComponentsOnly()
    {
        ComponentRegistry registry;
        // Before registration the registry knows no class identifier and throws.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 registry.create(QLatin1String(KvorraLib::kvorraClassId)));

        KvorraLib::registerKvorra(registry);
        const auto first = registry.create(QLatin1String(KvorraLib::kvorraClassId));
        const auto second = registry.create(QLatin1String(KvorraLib::kvorraClassId));
        QVERIFY(dynamic_cast<KvorraLib::Kvorra *>(first.get()));
        // Each create builds its own component, so two calls never share one.
        QVERIFY(first != second);

        try {
            registry.create(QStringLiteral("KvorraLib.Nothing"));
            QFAIL("an unknown class identifier gave a component");
        } catch (const std::runtime_error &error) {
            // The exception for an unknown identifier names the identifier it was given.
            QVERIFY2(QString::fromStdString(error.what()).contains("KvorraLib.Nothing"),
                     error.what());
        }
    }

private:
    // The current case's fixture, as held by the backend.
    KvorraFixture &files() { return m_sqlite.files(); }

    SqliteLoginBackend &m_sqlite;
};

LOGIN_TEST_MAIN(SqliteLoginBackend, KvorraLoginCases, SqliteKvorraCases)
#include "moc_kvorra_login_cases.cpp"
#include "moc_login_cases.cpp"
#include "test_kvorra_login.moc"
