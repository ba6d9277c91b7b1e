// The login cases' databases on the PostgreSQL test server, through "QPSQL" and "QODBC".
#pragma once

#include "kvorra_fixture.h"
#include "login_backend.h"
#include "pg_server_fixture.h"
#include "running_on_windows.h"

// The drivers that reach the server: the Windows build has no QPSQL.
inline QStringList serverDrivers()
{
    // On Windows only ODBC reaches the server; elsewhere both drivers are returned, QPSQL first.
    // LoginCases makes one data row per entry, so every login case runs once per driver listed
    // here.
    if (RunningOnWindows())
        return {QStringLiteral("QODBC")};
    return {QStringLiteral("QPSQL"), QStringLiteral("QODBC")};
}

class PostgresLoginBackend : public LoginBackend
{
public:
    QStringList drivers() const override { return serverDrivers(); }
    // Runs once per test program. The settings store is moved into a fresh folder before anything
    // writes settings. A server that is not running fails the whole program here with a hint,
    // rather than every case later with a connection error.
    void prepare() override
    {
        QVERIFY(m_settingsFolder.isValid());
        KvorraFixture::isolateSettingsStore(m_settingsFolder);
        QVERIFY2(m_server.isValid(), "KVORRA_TEST_PG_ENV names no server: run through ctest");
    }
    // Each case gets a dropped and recreated database and clerk role, and then settings that name
    // this run's driver.
    void reset(const QString &driver) override
    {
        m_server.resetDatabase();
        m_server.pointSettingsAt(driver);
    }
    void createClient(qint32 client, qint32 year, const QStringList &clientRows,
                      const QStringList &yearRows) override
    {
        m_server.createClient(client, year, clientRows, yearRows);
    }
    void dropClientSettings(qint32 client) override
    {
        // Year 0 names the client schema. CASCADE takes its tables with it, so the settings table
        // is gone as well.
        m_server.run({QStringLiteral("DROP SCHEMA %1 CASCADE").arg(schema({client, 0}))});
    }
    void refuseDelete(qint32 client, qint32 id, const QString &message) override
    {
        // Both statements run in the client schema, so Payroll is found there. Any delete of row
        // id then fails with message as the engine's error, while other rows still delete.
        run({client, 0},
            {QStringLiteral("CREATE FUNCTION keep_setting_in_use() RETURNS trigger LANGUAGE"
                            " plpgsql AS $$ BEGIN RAISE EXCEPTION '%1'; END $$")
                 .arg(message),
             QStringLiteral("CREATE TRIGGER keep_setting_in_use BEFORE DELETE ON Payroll FOR EACH"
                            " ROW WHEN (old.id = %1) EXECUTE FUNCTION keep_setting_in_use()")
                 .arg(id)});
    }
    void run(ClientScope scope, const QStringList &statements) override
    {
        m_server.run(statements, schema(scope));
    }
    QStringList pairs(ClientScope scope, const QString &query) override
    {
        return m_server.pairs(query, schema(scope));
    }
    QStringList databases() override
    {
        // Each client and year schema counts as one database. The empty second column makes each
        // entry "name:", e.g. "client_1001:" and "client_1001_2026:".
        return m_server.pairs("SELECT nspname, '' FROM pg_namespace WHERE nspname LIKE 'client%'"
                              " ORDER BY nspname");
    }
    QString password() const override { return PgServerFixture::clerkPassword; }

    PgServerFixture &server() { return m_server; }

private:
    // Year 0 picks the client schema, e.g. {1001, 0}. Any other year picks that year's schema,
    // e.g. {1001, 2026}.
    static QString schema(ClientScope scope)
    {
        const KvorraLib::PostgresDialect dialect;
        return scope.year == 0 ? dialect.clientName(scope.client)
                               : dialect.yearName(scope.client, scope.year);
    }

    QTemporaryDir m_settingsFolder;
    PgServerFixture m_server;
};
