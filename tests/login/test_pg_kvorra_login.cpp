// The login component on the real test server, through Qt's PostgreSQL driver and through ODBC:
// the shared cases (kvorra_login_cases.h), then what only a server has (where the password comes
// from, the server's address, a server that is absent or never answers).
#include "kvorra_login_cases.h"
#include "postgres_login_backend.h"
#include "silent_socket.h"

#include <QElapsedTimer>

using KvorraLib::Connection;

namespace {

// Reads one value through GetSql under the column alias "it" and returns it as text, so results
// compare against strings.
QString value(Connection &connection, const QString &statement)
{
    QString strSql = statement;
    return connection.db()->GetSql(strSql, QStringLiteral("it"), QString()).toString();
}

// Sets an environment variable for the length of one test.
class ScopedVariable
{
public:
    // Saves the old value, and whether the variable was set at all, before overwriting it. qgetenv
    // gives an empty array both for an unset variable and for an empty one, so m_old alone cannot
    // tell them apart.
    ScopedVariable(const char *name, const QByteArray &value)
        : m_name(name), m_old(qgetenv(name)), m_wasSet(qEnvironmentVariableIsSet(name))
    {
        qputenv(name, value);
    }
    // Puts back the saved value, or unsets the variable if it was unset before, so a test leaves
    // the environment as it found it.
    ~ScopedVariable()
    {
        if (m_wasSet)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    // Only the pointer is kept; every caller here passes a string literal, which outlives the
    // object.
    const char *m_name;
    QByteArray m_old;
    bool m_wasSet;
};

} // namespace

class ServerLoginCases : public LoginCases
{
    Q_OBJECT

public:
    explicit ServerLoginCases(PostgresLoginBackend &backend)
        : LoginCases(backend), m_server(backend.server())
    {
    }

private slots:
    void init()
    {
        // Before each test the backend is reset and client 1001 is created with year 2026 and no
        // rows.
        resetBackend();
        m_backend.createClient(1001, 2026, {}, {});
    }

    // The location names the server and both schemas, and never the password given at login.
    void locationTellsTheServerWithoutSecrets()
    {
        // The expected place depends on the driver. With QPSQL, host h, port 5432 and database d
        // give "h:5432/d (client_1001, client_1001_2026)". Otherwise it is the ODBC connection
        // string built from the same three values.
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
        // Each space-separated part of the password is checked on its own, so a leak of only one
        // word of it is still caught.
        for (const QString &part : PgServerFixture::clerkPassword.split(u' '))
            QVERIFY2(!location.place.contains(part), qPrintable(location.place));
    }

    // Each row gives the user name stored in settings, the user name and password given to Loginn,
    // and whether PGPASSFILE or PGPASSWORD should supply the password. In the last row the
    // settings name "nobody", while the login names the clerk.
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
        PgServerFixture::componentSettings().setValue(KvorraLib::KvorraSettings::userNameKey,
                                                      settingsUser);
        // When no password file is wanted, PGPASSFILE is set to its current value, so the same
        // ScopedVariable restores it either way.
        const ScopedVariable file(
            "PGPASSFILE", passwordFile ? QFile::encodeName(m_server.writeClerkPasswordFile())
                                       : qgetenv("PGPASSFILE"));
        // PGPASSWORD is touched only in the row that asks for it. It is restored when the optional
        // goes out of scope at the end of the test.
        std::optional<ScopedVariable> variable;
        if (passwordVariable)
            variable.emplace("PGPASSWORD", PgServerFixture::clerkPassword.toUtf8());

        KvorraLib::Kvorra component;
        std::unique_ptr<Connection> connection;
        QVERIFY2(component.Loginn(1001, loginUser, password, connection, 2026),
                 qPrintable(component.m_error()));
        QVERIFY(connection);
        // The session must belong to the clerk in every row, including the one whose settings name
        // "nobody", which shows the login's user name wins.
        QCOMPARE(value(*connection, QStringLiteral("SELECT current_user AS it")), m_server.clerk());
        // The password must be absent from the stored settings even when it was given at login.
        QVERIFY(!KvorraFixture::settingsText().contains(PgServerFixture::clerkPassword));
    }

    // Every row expects the client and the year in the message. The "no server" row points the
    // host at an empty folder, where no socket exists, so the connect error reports a missing
    // file.
    void refusedLogin_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("passwordFile");
        QTest::addColumn<bool>("serverAbsent");
        QTest::addColumn<QStringList>("messageParts");

        const QString right = PgServerFixture::clerkPassword;
        const QStringList both = {"klient 1001", "år 2026"};
        QTest::newRow("wrong password") << "feil-passord" << false << false
                                        << (both + QStringList{"password authentication failed"});
        // A wrong password given at login must win over a right password file, so the login is
        // refused.
        QTest::newRow("a wrong password given beats a right password file")
            << "feil-passord" << true << false
            << (both + QStringList{"password authentication failed"});
        QTest::newRow("no password anywhere")
            << "" << false << false
            << (both + QStringList{"no password supplied", "ga ikke noe passord"});
        QTest::newRow("no server at the socket folder")
            << right << false << true << (both + QStringList{"No such file or directory"});
    }

    // A login the server refuses, or that finds no server, explains itself, hands back no
    // connection, leaves no Qt SQL connection behind and never shows the password.
    void refusedLogin()
    {
        QFETCH_GLOBAL(QString, driver);
        QFETCH(QString, password);
        QFETCH(bool, passwordFile);
        QFETCH(bool, serverAbsent);
        QFETCH(QStringList, messageParts);
        // The empty folder lives until the test ends, so the host path exists but holds no server
        // socket.
        QTemporaryDir emptyFolder;
        if (serverAbsent)
            m_server.pointSettingsAtHost(driver, emptyFolder.path());
        const ScopedVariable file(
            "PGPASSFILE", passwordFile ? QFile::encodeName(m_server.writeClerkPasswordFile())
                                       : qgetenv("PGPASSFILE"));

        KvorraLib::Kvorra component;
        std::unique_ptr<Connection> connection;
        // A refused login returns false and leaves the output pointer null.
        QVERIFY(!component.Loginn(1001, {}, password, connection, 2026));
        QVERIFY(!connection);
        const QString message = component.m_error();
        for (const QString &part : messageParts)
            QVERIFY2(message.contains(part), qPrintable(message));
        QVERIFY2(!message.contains(PgServerFixture::clerkPassword), qPrintable(message));
        // A refused login must remove any Qt SQL connection it registered, leaving no connection
        // names at all.
        QVERIFY(QSqlDatabase::connectionNames().isEmpty());
    }

    // A server that takes the connection and never answers fails the login once the connect
    // timeout has passed, instead of holding the program.
    void connectTimeoutBoundsAHangingServer()
    {
        // The silent socket listens at the Unix socket path PostgreSQL clients use for this port,
        // ".s.PGSQL.<port>" in the host folder. Pointing the settings at that folder sends the
        // login there instead of to the real server.
        QFETCH_GLOBAL(QString, driver);
        QTemporaryDir folder;
        const SilentSocket silent(
            QStringLiteral("%1/.s.PGSQL.%2").arg(folder.path()).arg(m_server.port()));
        // If the socket could not listen, the login would fail at once and the timing check would
        // prove nothing.
        QVERIFY(silent.isListening());
        m_server.pointSettingsAtHost(driver, folder.path());
        PgServerFixture::componentSettings().setValue(KvorraLib::KvorraSettings::connectTimeoutKey,
                                                      2);

        QElapsedTimer timer;
        timer.start();
        KvorraLib::Kvorra component;
        std::unique_ptr<Connection> connection;
        QVERIFY(!component.Loginn(1001, {}, PgServerFixture::clerkPassword, connection, 2026));
        // The 10 000 ms bound only shows that the login gave up instead of hanging. It does not
        // measure the configured timeout exactly.
        QVERIFY2(timer.elapsed() < 10'000, qPrintable(QString::number(timer.elapsed())));
        QVERIFY(!connection);
        QVERIFY2(component.m_error().contains("klient 1001"), qPrintable(component.m_error()));
    }

private:
    // A reference into the backend's fixture, so the backend must outlive these cases.
    PgServerFixture &m_server;
};

LOGIN_TEST_MAIN(PostgresLoginBackend, KvorraLoginCases, ServerLoginCases)
#include "moc_kvorra_login_cases.cpp"
#include "moc_login_cases.cpp"
#include "test_pg_kvorra_login.moc"
