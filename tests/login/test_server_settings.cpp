/*
 * Checks that a login with server backend settings is refused before connecting when one setting
 * is wrong, for both a direct QPSQL setup and a QODBC setup with a dialect. Each data row starts
 * from a base map (postgres() or odbc()) and changes or removes one key through with().
 * settingRefused writes the row into a cleared KvorraSettings store and calls Kvorra::Loginn. It
 * then checks that no connection is returned, that the error names the key in «», that it never
 * contains the password, and that no QSqlDatabase connection is left behind. initTestCase moves
 * the settings store into a temporary folder first, so clearing it touches only that folder.
 */
#include "kvorra_fixture.h"

using KvorraLib::Connection;
using KvorraLib::KvorraSettings;

namespace {

// Used as the login password and put into some connection strings; the error text must never
// contain it.
const QString secret = QStringLiteral("hemmelig-passord");
// No server listens here: a setting that slipped through would fail on connecting instead, with
// a message that names no setting.
const QString noServer = QStringLiteral("/no-such-socket-folder");

// A complete direct QPSQL setup: port 5432, connect timeout 2.
QVariantMap postgres()
{
    return {{KvorraSettings::driverKey, "QPSQL"},   {KvorraSettings::hostKey, noServer},
            {KvorraSettings::portKey, 5432},        {KvorraSettings::databaseKey, "lonn"},
            {KvorraSettings::userNameKey, "clerk"}, {KvorraSettings::connectTimeoutKey, 2}};
}

// A complete QODBC setup; both database patterns are set, so the dialect alone decides whether
// they are checked.
QVariantMap odbc(const QString &dialect)
{
    return {{KvorraSettings::driverKey, "QODBC"},
            {KvorraSettings::connectionStringKey,
             "Driver={PostgreSQL Unicode};Servername=" + noServer + ";Database=lonn"},
            {KvorraSettings::dialectKey, dialect},
            {KvorraSettings::clientDatabasePatternKey, "Lonn_{client}"},
            {KvorraSettings::yearDatabasePatternKey, "Lonn_{client}_{year}"}};
}

// base with the changes applied; an invalid QVariant removes the key.
QVariantMap with(QVariantMap base, const QVariantMap &changes)
{
    // base is taken by value, so the caller's map is not changed.
    for (auto change = changes.begin(); change != changes.end(); ++change) {
        if (change.value().isValid())
            base.insert(change.key(), change.value());
        else
            base.remove(change.key());
    }
    return base;
}

} // namespace

// The server backends' settings are checked before anything connects, and a refused login
// names the setting that is wrong.
class TestServerSettings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_settingsFolder.isValid());
        KvorraFixture::isolateSettingsStore(m_settingsFolder);
    }

    // Each test runs under the Norwegian Bokmål locale.
    void init() { QLocale::setDefault(QLocale(QLocale::NorwegianBokmal, QLocale::Norway)); }

    void settingRefused_data()
    {
        QTest::addColumn<QVariantMap>("settings");
        QTest::addColumn<QString>("key");

        // A default QVariant is invalid, so with() removes the key instead of setting it.
        const QVariant removed;
        // The pattern rows use the sqlserver dialect.
        const QVariantMap sqlServer = odbc("sqlserver");
        QTest::newRow("unknown driver")
            << with(postgres(), {{KvorraSettings::driverKey, "QMYSQLX"}})
            << KvorraSettings::driverKey;
        // Driver names are matched with case: "qpsql" is refused even though "QPSQL" is accepted.
        QTest::newRow("driver in lower case")
            << with(postgres(), {{KvorraSettings::driverKey, "qpsql"}})
            << KvorraSettings::driverKey;
        QTest::newRow("missing host")
            << with(postgres(), {{KvorraSettings::hostKey, removed}}) << KvorraSettings::hostKey;
        // A host of spaces only is refused like a missing one.
        QTest::newRow("blank host")
            << with(postgres(), {{KvorraSettings::hostKey, "  "}}) << KvorraSettings::hostKey;
        QTest::newRow("missing database")
            << with(postgres(), {{KvorraSettings::databaseKey, removed}})
            << KvorraSettings::databaseKey;
        QTest::newRow("no user name anywhere")
            << with(postgres(), {{KvorraSettings::userNameKey, removed}})
            << KvorraSettings::userNameKey;
        QTest::newRow("port not a number")
            << with(postgres(), {{KvorraSettings::portKey, "abc"}}) << KvorraSettings::portKey;
        // The port must be a number from 1 to 65535: 0 and 65536 are both refused.
        QTest::newRow("port 0") << with(postgres(), {{KvorraSettings::portKey, 0}})
                                << KvorraSettings::portKey;
        QTest::newRow("port above 65535")
            << with(postgres(), {{KvorraSettings::portKey, 65536}}) << KvorraSettings::portKey;
        QTest::newRow("timeout 0") << with(postgres(), {{KvorraSettings::connectTimeoutKey, 0}})
                                   << KvorraSettings::connectTimeoutKey;
        QTest::newRow("timeout not a number")
            << with(odbc("postgresql"), {{KvorraSettings::connectTimeoutKey, "5s"}})
            << KvorraSettings::connectTimeoutKey;
        // The lock timeout is refused at 0 and at 3601, one more second than an hour.
        QTest::newRow("lock timeout 0") << with(postgres(), {{KvorraSettings::lockTimeoutKey, 0}})
                                        << KvorraSettings::lockTimeoutKey;
        QTest::newRow("lock timeout above an hour")
            << with(odbc("postgresql"), {{KvorraSettings::lockTimeoutKey, 3601}})
            << KvorraSettings::lockTimeoutKey;
        QTest::newRow("missing connection string")
            << with(odbc("postgresql"), {{KvorraSettings::connectionStringKey, removed}})
            << KvorraSettings::connectionStringKey;
        // A password in the connection string is refused whatever its case, the spaces around it
        // or its position: "PWD=", " pwd =" and a leading "Password=".
        QTest::newRow("PWD in the connection string")
            << with(odbc("postgresql"),
                    {{KvorraSettings::connectionStringKey, "DSN=lonn;PWD=" + secret}})
            << KvorraSettings::connectionStringKey;
        QTest::newRow("spaced, lower case pwd")
            << with(odbc("postgresql"),
                    {{KvorraSettings::connectionStringKey, "DSN=lonn; pwd =" + secret}})
            << KvorraSettings::connectionStringKey;
        QTest::newRow("Password first")
            << with(odbc("postgresql"),
                    {{KvorraSettings::connectionStringKey, "Password=" + secret + ";DSN=lonn"}})
            << KvorraSettings::connectionStringKey;
        QTest::newRow("missing dialect")
            << with(odbc("postgresql"), {{KvorraSettings::dialectKey, removed}})
            << KvorraSettings::dialectKey;
        QTest::newRow("unknown dialect") << odbc("oracle") << KvorraSettings::dialectKey;
        QTest::newRow("missing client pattern")
            << with(sqlServer, {{KvorraSettings::clientDatabasePatternKey, removed}})
            << KvorraSettings::clientDatabasePatternKey;
        // The client pattern must contain {client}, must not contain {year}, may contain no other
        // placeholder, and may not have a digit beside a placeholder.
        QTest::newRow("client pattern without the client")
            << with(sqlServer, {{KvorraSettings::clientDatabasePatternKey, "Lonn"}})
            << KvorraSettings::clientDatabasePatternKey;
        QTest::newRow("client pattern with the year")
            << with(sqlServer, {{KvorraSettings::clientDatabasePatternKey, "Lonn_{client}_{year}"}})
            << KvorraSettings::clientDatabasePatternKey;
        QTest::newRow("unknown placeholder")
            << with(sqlServer,
                    {{KvorraSettings::clientDatabasePatternKey, "Lonn_{klient}{client}"}})
            << KvorraSettings::clientDatabasePatternKey;
        QTest::newRow("digit beside a placeholder")
            << with(sqlServer, {{KvorraSettings::clientDatabasePatternKey, "Lonn{client}0"}})
            << KvorraSettings::clientDatabasePatternKey;
        QTest::newRow("missing year pattern")
            << with(sqlServer, {{KvorraSettings::yearDatabasePatternKey, removed}})
            << KvorraSettings::yearDatabasePatternKey;
        QTest::newRow("year pattern without the year")
            << with(sqlServer, {{KvorraSettings::yearDatabasePatternKey, "Lonn_{client}"}})
            << KvorraSettings::yearDatabasePatternKey;
        // With no separator, client 1 year 2025 and client 12 year 025 would both be "Lonn_12025",
        // so the name could not be split.
        QTest::newRow("placeholders side by side")
            << with(sqlServer, {{KvorraSettings::yearDatabasePatternKey, "Lonn_{client}{year}"}})
            << KvorraSettings::yearDatabasePatternKey;
    }

    void settingRefused()
    {
        QFETCH(QVariantMap, settings);
        QFETCH(QString, key);
        // A build without the driver refuses it first, before reading any other setting.
        const QString driver = settings.value(KvorraSettings::driverKey).toString();
        // Driver rows still run without the driver, because a missing driver is exactly what they
        // expect to be refused.
        if (key != QLatin1String(KvorraSettings::driverKey) &&
            !QSqlDatabase::isDriverAvailable(driver))
            QSKIP(qPrintable(QStringLiteral("this build has no %1 driver").arg(driver)));
        KvorraSettings store;
        // Cleared first, so any key missing from the row is missing from the store too.
        store.clear();
        for (auto setting = settings.begin(); setting != settings.end(); ++setting)
            store.setValue(setting.key(), setting.value());

        KvorraLib::Kvorra component;
        std::unique_ptr<Connection> connection;
        // The login fails and leaves connection null.
        QVERIFY(!component.Loginn(1001, {}, secret, connection, 2026));
        QVERIFY(!connection);
        QVERIFY2(component.m_error().contains(QStringLiteral("«%1»").arg(key)),
                 qPrintable(component.m_error()));
        QVERIFY2(!component.m_error().contains(secret), qPrintable(component.m_error()));
        // A refused login leaves no connection registered with QSqlDatabase.
        QVERIFY(QSqlDatabase::connectionNames().isEmpty());
    }

private:
    QTemporaryDir m_settingsFolder;
};

QTEST_GUILESS_MAIN(TestServerSettings)
#include "test_server_settings.moc"
