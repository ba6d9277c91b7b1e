// The databases a login-level case runs on, behind one interface: SQLite files in a temporary
// folder (driver "QSQLITE"), or a database of the PostgreSQL test server reached through "QPSQL"
// and "QODBC". A case makes its clients, logs in and reads the rows beside the component the same
// way on each; where the engines word a message differently, its table has a column for each.
#pragma once

#include "kvorra_fixture.h"
#include "pg_server_fixture.h"

#include <memory>

// Where a statement beside the component runs: the client's settings (year 0) or one year.
struct ClientScope
{
    qint32 client = 0;
    qint32 year = 0;
};

class LoginBackend
{
public:
    virtual ~LoginBackend() = default;

    // The Qt SQL drivers every case runs through, one test run each.
    virtual QStringList drivers() const = 0;
    bool isServer() const { return drivers().first() != QLatin1String("QSQLITE"); }
    // Call once, before anything reads a setting.
    virtual void prepare() = 0;
    // Empties the databases and points the component's settings at them through driver.
    virtual void reset(const QString &driver) = 0;
    // The client's settings (unless they exist) and one year, filled with the given statements.
    virtual void createClient(qint32 client, qint32 year, const QStringList &clientRows,
                              const QStringList &yearRows) = 0;
    // Removes the client's settings database, leaving its years.
    virtual void dropClientSettings(qint32 client) = 0;
    // Makes the delete of setting id fail with message, as a rule in the database would.
    virtual void refuseDelete(qint32 client, qint32 id, const QString &message) = 0;
    // Runs statements on a connection of the test's own, which waits for no lock.
    virtual void run(ClientScope scope, const QStringList &statements) = 0;
    // The rows of a two-column query as "first:second", read on a connection of the test's own.
    virtual QStringList pairs(ClientScope scope, const QString &query) = 0;
    // The names of the databases there are (files or schemas), sorted.
    virtual QStringList databases() = 0;
    // The password a login needs.
    virtual QString password() const = 0;

    // A login as the dialog makes one: through a component made by a registry.
    std::unique_ptr<KvorraLib::Connection> login(qint32 client, qint32 year) const
    {
        KvorraLib::ComponentRegistry registry;
        KvorraLib::registerKvorra(registry);
        const auto component = registry.create(QStringLiteral("KvorraLib.Kvorra"));
        std::unique_ptr<KvorraLib::Connection> connection;
        if (!component->Loginn(client, {}, password(), connection, year))
            qWarning("Login refused: %s", qPrintable(component->m_error()));
        return connection;
    }
};

class SqliteLoginBackend : public LoginBackend
{
public:
    QStringList drivers() const override { return {QStringLiteral("QSQLITE")}; }
    void prepare() override
    {
        QVERIFY(m_settingsFolder.isValid());
        KvorraFixture::isolateSettingsStore(m_settingsFolder);
    }
    void reset(const QString &) override
    {
        m_files.reset();
        m_files = std::make_unique<KvorraFixture>();
    }
    void createClient(qint32 client, qint32 year, const QStringList &clientRows,
                      const QStringList &yearRows) override
    {
        if (!QFileInfo::exists(path({client, 0})))
            m_files->createClient(client, clientRows);
        else
            run({client, 0}, clientRows);
        m_files->createYear(client, year, yearRows);
    }
    void dropClientSettings(qint32 client) override { QVERIFY(QFile::remove(path({client, 0}))); }
    void refuseDelete(qint32 client, qint32 id, const QString &message) override
    {
        run({client, 0}, {QStringLiteral("CREATE TRIGGER KeepSettingInUse BEFORE DELETE ON Payroll"
                                         " WHEN old.id = %1 BEGIN SELECT RAISE(ABORT, '%2'); END")
                              .arg(id)
                              .arg(message)});
    }
    void run(ClientScope scope, const QStringList &statements) override
    {
        withFile(scope, [&](QSqlDatabase &database) {
            for (const QString &statement : statements) {
                QSqlQuery query(database);
                QVERIFY2(query.exec(statement), qPrintable(query.lastError().text()));
            }
        });
    }
    QStringList pairs(ClientScope scope, const QString &query) override
    {
        QStringList rows;
        withFile(scope, [&](QSqlDatabase &database) {
            QSqlQuery reader(database);
            QVERIFY2(reader.exec(query), qPrintable(reader.lastError().text()));
            while (reader.next())
                rows << reader.value(0).toString() + u':' + reader.value(1).toString();
        });
        return rows;
    }
    QStringList databases() override { return m_files->files(); }
    QString password() const override { return {}; }

    KvorraFixture &files() { return *m_files; }
    QString path(ClientScope scope) const
    {
        return QDir(m_files->folder())
            .filePath(scope.year == 0 ? KvorraLib::sqliteClientFileName(scope.client)
                                      : KvorraLib::sqliteYearFileName(scope.client, scope.year));
    }

private:
    void withFile(ClientScope scope, const std::function<void(QSqlDatabase &)> &work) const
    {
        const QString name = QStringLiteral("beside");
        {
            QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            database.setDatabaseName(path(scope));
            database.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
            QVERIFY2(database.open(), qPrintable(database.lastError().text()));
            work(database);
        }
        QSqlDatabase::removeDatabase(name);
    }

    QTemporaryDir m_settingsFolder;
    std::unique_ptr<KvorraFixture> m_files;
};

class PostgresLoginBackend : public LoginBackend
{
public:
    QStringList drivers() const override
    {
        return {QStringLiteral("QPSQL"), QStringLiteral("QODBC")};
    }
    void prepare() override
    {
        QVERIFY(m_settingsFolder.isValid());
        KvorraFixture::isolateSettingsStore(m_settingsFolder);
        QVERIFY2(m_server.isValid(), "KVORRA_TEST_PG_ENV names no server: run through ctest");
    }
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
        m_server.run({QStringLiteral("DROP SCHEMA %1 CASCADE").arg(schema({client, 0}))});
    }
    void refuseDelete(qint32 client, qint32 id, const QString &message) override
    {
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
        return m_server.pairs("SELECT nspname, '' FROM pg_namespace WHERE nspname LIKE 'client%'"
                              " ORDER BY nspname");
    }
    QString password() const override { return PgServerFixture::clerkPassword; }

    PgServerFixture &server() { return m_server; }

private:
    static QString schema(ClientScope scope)
    {
        const KvorraLib::PostgresDialect dialect;
        return scope.year == 0 ? dialect.clientName(scope.client)
                               : dialect.yearName(scope.client, scope.year);
    }

    QTemporaryDir m_settingsFolder;
    PgServerFixture m_server;
};

// Runs the test object of class Cases made on backend.
template <typename Cases, typename Backend> int runCases(Backend &backend, int argc, char *argv[])
{
    Cases cases(backend);
    return QTest::qExec(&cases, argc, argv);
}

// Runs the test objects of each class in Cases in turn, each made on backend.
template <typename... Cases, typename Backend>
int runLoginCases(Backend &backend, int argc, char *argv[])
{
    int failures = 0;
    ((failures += runCases<Cases>(backend, argc, argv)), ...);
    return failures;
}

// The main of a login test program: the test classes named, in turn, on one backend.
#define LOGIN_TEST_MAIN(Backend, ...)                                                              \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        QCoreApplication application(argc, argv);                                                  \
        Backend backend;                                                                           \
        return runLoginCases<__VA_ARGS__>(backend, argc, argv);                                    \
    }
