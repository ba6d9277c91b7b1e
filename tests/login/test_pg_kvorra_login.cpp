#include "kvorra_fixture.h"
#include "pg_server_fixture.h"
#include "silent_socket.h"

#include <QElapsedTimer>

using KvorraLib::Connection;

namespace {

// Client 1001 with two years and client 1002 with one, each telling its rows apart.
void createClients(const PgServerFixture &server)
{
    const auto transactions = [](int count) {
        QStringList rows;
        for (int id = 1; id <= count; ++id)
            rows << QStringLiteral(
                        "INSERT INTO TransPayroll VALUES (%1, 501, 7, '2026-01-31', 100)")
                        .arg(id);
        return rows;
    };
    server.createClient(1001, 2026, {"INSERT INTO Payroll VALUES (501, '110', 3, 'Timelønn 1001')"},
                        transactions(5));
    server.createClient(1001, 2025, {}, transactions(2));
    server.createClient(1002, 2026, {"INSERT INTO Payroll VALUES (501, '220', 4, 'Timelønn 1002')"},
                        transactions(1));
    // Schemas that lack what the dialog uses.
    server.createClient(1004, 2026, {}, {});
    server.run({"DROP TABLE client_1004.Payroll"});
    server.createClient(1005, 2026, {}, {});
    server.run({"ALTER TABLE client_1005_2026.TransInvoice RENAME COLUMN GridColRef TO GridCol"});
}

QString value(Connection &connection, const QString &statement)
{
    QString strSql = statement;
    return connection.db()->GetSql(strSql, QStringLiteral("it"), QString()).toString();
}

// Sets an environment variable for the length of one test.
class ScopedVariable
{
public:
    ScopedVariable(const char *name, const QByteArray &value)
        : m_name(name), m_old(qgetenv(name)), m_wasSet(qEnvironmentVariableIsSet(name))
    {
        qputenv(name, value);
    }
    ~ScopedVariable()
    {
        if (m_wasSet)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char *m_name;
    QByteArray m_old;
    bool m_wasSet;
};

} // namespace

// The component on the real test server, through Qt's PostgreSQL driver and through ODBC.
class TestPgKvorraLogin : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data()
    {
        QTest::addColumn<QString>("driver");
        QTest::newRow("QPSQL") << "QPSQL";
        QTest::newRow("QODBC") << "QODBC";
    }

    void initTestCase()
    {
        QVERIFY(m_settingsFolder.isValid());
        KvorraFixture::isolateSettingsStore(m_settingsFolder);
        QVERIFY2(m_server.isValid(), "KVORRA_TEST_PG_ENV names no server: run through ctest");
        m_server.resetDatabase();
        createClients(m_server);
    }

    void init()
    {
        QLocale::setDefault(QLocale(QLocale::NorwegianBokmal, QLocale::Norway));
        QFETCH_GLOBAL(QString, driver);
        m_server.pointSettingsAt(driver);
    }

    // The two numbers choose the schemas: each client and year sees its own rows.
    void loginOpensTheClientsYear()
    {
        const auto login = [](qint32 clientNumber, qint32 year) {
            KvorraLib::Kvorra component;
            std::unique_ptr<Connection> connection;
            if (!component.Loginn(clientNumber, {}, PgServerFixture::clerkPassword, connection,
                                  year))
                qWarning("Login refused: %s", qPrintable(component.m_error()));
            return connection;
        };
        const auto year2026 = login(1001, 2026);
        const auto year2025 = login(1001, 2025);
        const auto other = login(1002, 2026);
        QVERIFY(year2026 && year2025 && other);

        const QString count = QStringLiteral("SELECT COUNT(*) AS it FROM ty..TransPayroll");
        const QString description =
            QStringLiteral("SELECT Description AS it FROM t..Payroll WHERE id = 501");
        QCOMPARE(value(*year2026, count), QStringLiteral("5"));
        QCOMPARE(value(*year2025, count), QStringLiteral("2"));
        QCOMPARE(value(*other, count), QStringLiteral("1"));
        QCOMPARE(value(*year2026, description), QStringLiteral("Timelønn 1001"));
        QCOMPARE(value(*year2025, description), QStringLiteral("Timelønn 1001"));
        QCOMPARE(value(*other, description), QStringLiteral("Timelønn 1002"));
    }

    // The location names the server and both schemas, and never the password given at login.
    void locationTellsTheServerWithoutSecrets()
    {
        QFETCH_GLOBAL(QString, driver);
        KvorraLib::Kvorra component;
        std::unique_ptr<Connection> connection;
        QVERIFY2(component.Loginn(1001, {}, PgServerFixture::clerkPassword, connection, 2026),
                 qPrintable(component.m_error()));
        const KvorraLib::ConnectionLocation location = connection->location();
        QCOMPARE(location.backend, driver);
        const QString port = QString::number(m_server.port());
        const QString address =
            driver == QLatin1String("QPSQL")
                ? m_server.host() + u':' + port + u'/' + m_server.database()
                : QStringLiteral("Driver={PostgreSQL Unicode};Servername=%1;Port=%2;Database=%3")
                      .arg(m_server.host(), port, m_server.database());
        QCOMPARE(location.place, address + QStringLiteral(" (client_1001, client_1001_2026)"));
        for (const QString &part : PgServerFixture::clerkPassword.split(u' '))
            QVERIFY2(!location.place.contains(part), qPrintable(location.place));
    }

    void passwordSources_data()
    {
        QTest::addColumn<QString>("settingsUser");
        QTest::addColumn<QString>("loginUser");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("passwordFile");
        QTest::addColumn<bool>("passwordVariable");

        const QString clerk = m_server.clerk();
        const QString right = PgServerFixture::clerkPassword;
        QTest::newRow("given at login") << clerk << "" << right << false << false;
        QTest::newRow("the client library's password file") << clerk << ""
                                                            << "" << true << false;
        QTest::newRow("the client library's environment") << clerk << ""
                                                          << "" << false << true;
        QTest::newRow("user name at login beats the setting")
            << "nobody" << clerk << right << false << false;
    }

    // The password comes from the login, else from the server's own client mechanisms; the
    // settings store never holds it.
    void passwordSources()
    {
        QFETCH(QString, settingsUser);
        QFETCH(QString, loginUser);
        QFETCH(QString, password);
        QFETCH(bool, passwordFile);
        QFETCH(bool, passwordVariable);
        PgServerFixture::componentSettings().setValue("userName", settingsUser);
        const ScopedVariable file(
            "PGPASSFILE", passwordFile ? QFile::encodeName(m_server.writeClerkPasswordFile())
                                       : qgetenv("PGPASSFILE"));
        std::optional<ScopedVariable> variable;
        if (passwordVariable)
            variable.emplace("PGPASSWORD", PgServerFixture::clerkPassword.toUtf8());

        KvorraLib::Kvorra component;
        std::unique_ptr<Connection> connection;
        QVERIFY2(component.Loginn(1001, loginUser, password, connection, 2026),
                 qPrintable(component.m_error()));
        QVERIFY(connection);
        QCOMPARE(value(*connection, QStringLiteral("SELECT current_user AS it")), m_server.clerk());
        QVERIFY(!KvorraFixture::settingsText().contains(PgServerFixture::clerkPassword.toUtf8()));
    }

    void refusedLogin_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("passwordFile");
        QTest::addColumn<qint32>("clientNumber");
        QTest::addColumn<qint32>("year");
        QTest::addColumn<bool>("serverAbsent");
        QTest::addColumn<QStringList>("messageParts");
        QTest::addColumn<QString>("absentPart");

        const QString right = PgServerFixture::clerkPassword;
        const QStringList both = {"klient 1001", "år 2026"};
        QTest::newRow("wrong password")
            << "feil-passord" << false << 1001 << 2026 << false
            << (both + QStringList{"password authentication failed"}) << "";
        QTest::newRow("a wrong password given beats a right password file")
            << "feil-passord" << true << 1001 << 2026 << false
            << (both + QStringList{"password authentication failed"}) << "";
        QTest::newRow("no password anywhere")
            << "" << false << 1001 << 2026 << false
            << (both + QStringList{"no password supplied", "ga ikke noe passord"}) << "";
        QTest::newRow("missing client")
            << right << false << 1003 << 2026 << false
            << QStringList{"klient 1003", "år 2026", "«client_1003»", "«client_1003_2026»"} << "";
        QTest::newRow("missing year")
            << right << false << 1001 << 2027 << false
            << QStringList{"klient 1001", "år 2027", "«client_1001_2027»"} << "«client_1001»";
        QTest::newRow("another client's year")
            << right << false << 1002 << 2025 << false
            << QStringList{"klient 1002", "år 2025", "«client_1002_2025»"} << "«client_1002»";
        QTest::newRow("client schema without Payroll")
            << right << false << 1004 << 2026 << false
            << QStringList{"Databasen for klient 1004, år 2026 kan ikke brukes: tabellen "
                           "«Payroll» finnes ikke eller kan ikke leses ("}
            << "";
        QTest::newRow("TransInvoice without GridColRef")
            << right << false << 1005 << 2026 << false
            << QStringList{"Databasen for klient 1005, år 2026 kan ikke brukes: tabellen "
                           "«TransInvoice» mangler kolonnen «GridColRef» ("}
            << "";
        QTest::newRow("no server at the socket folder")
            << right << false << 1001 << 2026 << true
            << (both + QStringList{"No such file or directory"}) << "";
    }

    // A refused login explains itself, hands back no connection, leaves no Qt SQL connection
    // behind and never shows the password.
    void refusedLogin()
    {
        QFETCH_GLOBAL(QString, driver);
        QFETCH(QString, password);
        QFETCH(bool, passwordFile);
        QFETCH(qint32, clientNumber);
        QFETCH(qint32, year);
        QFETCH(bool, serverAbsent);
        QFETCH(QStringList, messageParts);
        QFETCH(QString, absentPart);
        QTemporaryDir emptyFolder;
        if (serverAbsent)
            m_server.pointSettingsAtHost(driver, emptyFolder.path());
        const ScopedVariable file(
            "PGPASSFILE", passwordFile ? QFile::encodeName(m_server.writeClerkPasswordFile())
                                       : qgetenv("PGPASSFILE"));

        KvorraLib::Kvorra component;
        std::unique_ptr<Connection> connection;
        QVERIFY(!component.Loginn(clientNumber, {}, password, connection, year));
        QVERIFY(!connection);
        const QString message = component.m_error();
        for (const QString &part : messageParts)
            QVERIFY2(message.contains(part), qPrintable(message));
        if (!absentPart.isEmpty())
            QVERIFY2(!message.contains(absentPart), qPrintable(message));
        QVERIFY2(!message.contains(PgServerFixture::clerkPassword), qPrintable(message));
        QVERIFY(QSqlDatabase::connectionNames().isEmpty());
    }

    // A server that takes the connection and never answers fails the login once the connect
    // timeout has passed, instead of holding the program.
    void connectTimeoutBoundsAHangingServer()
    {
        QFETCH_GLOBAL(QString, driver);
        QTemporaryDir folder;
        const SilentSocket silent(
            QStringLiteral("%1/.s.PGSQL.%2").arg(folder.path()).arg(m_server.port()));
        QVERIFY(silent.isListening());
        m_server.pointSettingsAtHost(driver, folder.path());
        PgServerFixture::componentSettings().setValue("connectTimeout", 2);

        QElapsedTimer timer;
        timer.start();
        KvorraLib::Kvorra component;
        std::unique_ptr<Connection> connection;
        QVERIFY(!component.Loginn(1001, {}, PgServerFixture::clerkPassword, connection, 2026));
        QVERIFY2(timer.elapsed() < 10'000, qPrintable(QString::number(timer.elapsed())));
        QVERIFY(!connection);
        QVERIFY2(component.m_error().contains("klient 1001"), qPrintable(component.m_error()));
    }

private:
    QTemporaryDir m_settingsFolder;
    PgServerFixture m_server;
};

QTEST_GUILESS_MAIN(TestPgKvorraLogin)
#include "test_pg_kvorra_login.moc"
