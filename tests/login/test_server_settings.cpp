#include "kvorra_fixture.h"

using KvorraLib::Connection;

namespace {

const QString secret = QStringLiteral("hemmelig-passord");
// No server listens here: a setting that slipped through would fail on connecting instead, with
// a message that names no setting.
const QString noServer = QStringLiteral("/no-such-socket-folder");

QVariantMap postgres()
{
    return {{"driver", "QPSQL"},  {"host", noServer},    {"port", 5432},
            {"database", "lonn"}, {"userName", "clerk"}, {"connectTimeout", 2}};
}

QVariantMap odbc(const QString &dialect)
{
    return {{"driver", "QODBC"},
            {"connectionString",
             "Driver={PostgreSQL Unicode};Servername=" + noServer + ";Database=lonn"},
            {"dialect", dialect},
            {"clientDatabasePattern", "Lonn_{client}"},
            {"yearDatabasePattern", "Lonn_{client}_{year}"}};
}

// base with the changes applied; an invalid QVariant removes the key.
QVariantMap with(QVariantMap base, const QVariantMap &changes)
{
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

    void init() { QLocale::setDefault(QLocale(QLocale::NorwegianBokmal, QLocale::Norway)); }

    void settingRefused_data()
    {
        QTest::addColumn<QVariantMap>("settings");
        QTest::addColumn<QString>("key");

        const QVariant removed;
        const QVariantMap sqlServer = odbc("sqlserver");
        QTest::newRow("unknown driver") << with(postgres(), {{"driver", "QMYSQLX"}}) << "driver";
        QTest::newRow("driver in lower case")
            << with(postgres(), {{"driver", "qpsql"}}) << "driver";
        QTest::newRow("missing host") << with(postgres(), {{"host", removed}}) << "host";
        QTest::newRow("blank host") << with(postgres(), {{"host", "  "}}) << "host";
        QTest::newRow("missing database")
            << with(postgres(), {{"database", removed}}) << "database";
        QTest::newRow("no user name anywhere")
            << with(postgres(), {{"userName", removed}}) << "userName";
        QTest::newRow("port not a number") << with(postgres(), {{"port", "abc"}}) << "port";
        QTest::newRow("port 0") << with(postgres(), {{"port", 0}}) << "port";
        QTest::newRow("port above 65535") << with(postgres(), {{"port", 65536}}) << "port";
        QTest::newRow("timeout 0") << with(postgres(), {{"connectTimeout", 0}}) << "connectTimeout";
        QTest::newRow("timeout not a number")
            << with(odbc("postgresql"), {{"connectTimeout", "5s"}}) << "connectTimeout";
        QTest::newRow("lock timeout 0") << with(postgres(), {{"lockTimeout", 0}}) << "lockTimeout";
        QTest::newRow("lock timeout above an hour")
            << with(odbc("postgresql"), {{"lockTimeout", 3601}}) << "lockTimeout";
        QTest::newRow("missing connection string")
            << with(odbc("postgresql"), {{"connectionString", removed}}) << "connectionString";
        QTest::newRow("PWD in the connection string")
            << with(odbc("postgresql"), {{"connectionString", "DSN=lonn;PWD=" + secret}})
            << "connectionString";
        QTest::newRow("spaced, lower case pwd")
            << with(odbc("postgresql"), {{"connectionString", "DSN=lonn; pwd =" + secret}})
            << "connectionString";
        QTest::newRow("Password first")
            << with(odbc("postgresql"), {{"connectionString", "Password=" + secret + ";DSN=lonn"}})
            << "connectionString";
        QTest::newRow("missing dialect")
            << with(odbc("postgresql"), {{"dialect", removed}}) << "dialect";
        QTest::newRow("unknown dialect") << odbc("oracle") << "dialect";
        QTest::newRow("missing client pattern")
            << with(sqlServer, {{"clientDatabasePattern", removed}}) << "clientDatabasePattern";
        QTest::newRow("client pattern without the client")
            << with(sqlServer, {{"clientDatabasePattern", "Lonn"}}) << "clientDatabasePattern";
        QTest::newRow("client pattern with the year")
            << with(sqlServer, {{"clientDatabasePattern", "Lonn_{client}_{year}"}})
            << "clientDatabasePattern";
        QTest::newRow("unknown placeholder")
            << with(sqlServer, {{"clientDatabasePattern", "Lonn_{klient}{client}"}})
            << "clientDatabasePattern";
        QTest::newRow("digit beside a placeholder")
            << with(sqlServer, {{"clientDatabasePattern", "Lonn{client}0"}})
            << "clientDatabasePattern";
        QTest::newRow("missing year pattern")
            << with(sqlServer, {{"yearDatabasePattern", removed}}) << "yearDatabasePattern";
        QTest::newRow("year pattern without the year")
            << with(sqlServer, {{"yearDatabasePattern", "Lonn_{client}"}}) << "yearDatabasePattern";
        QTest::newRow("placeholders side by side")
            << with(sqlServer, {{"yearDatabasePattern", "Lonn_{client}{year}"}})
            << "yearDatabasePattern";
    }

    void settingRefused()
    {
        QFETCH(QVariantMap, settings);
        QFETCH(QString, key);
        // A build without the driver refuses it first, before reading any other setting.
        const QString driver = settings.value(QStringLiteral("driver")).toString();
        if (key != u"driver" && !QSqlDatabase::isDriverAvailable(driver))
            QSKIP(qPrintable(QStringLiteral("this build has no %1 driver").arg(driver)));
        QSettings store(QSettings::UserScope, "KvorraLib", "Kvorra");
        store.clear();
        for (auto setting = settings.begin(); setting != settings.end(); ++setting)
            store.setValue(setting.key(), setting.value());

        KvorraLib::Kvorra component;
        std::unique_ptr<Connection> connection;
        QVERIFY(!component.Loginn(1001, {}, secret, connection, 2026));
        QVERIFY(!connection);
        QVERIFY2(component.m_error().contains(QStringLiteral("«%1»").arg(key)),
                 qPrintable(component.m_error()));
        QVERIFY2(!component.m_error().contains(secret), qPrintable(component.m_error()));
        QVERIFY(QSqlDatabase::connectionNames().isEmpty());
    }

private:
    QTemporaryDir m_settingsFolder;
};

QTEST_GUILESS_MAIN(TestServerSettings)
#include "test_server_settings.moc"
