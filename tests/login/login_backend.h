// The databases a login-level case runs on, behind one interface: SQLite files in a temporary
// folder (driver "QSQLITE"), or a database of the PostgreSQL test server reached through "QPSQL"
// and "QODBC". A case makes its clients, logs in and reads the rows beside the component the same
// way on each; where the engines word a message differently, its table has a column for each.
#pragma once

#include "login.h"

#include <QTest>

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
        const auto component = registry.create(QLatin1String(KvorraLib::kvorraClassId));
        std::unique_ptr<KvorraLib::Connection> connection;
        if (!component->Loginn(client, {}, password(), connection, year))
            qWarning("Login refused: %s", qPrintable(component->m_error()));
        return connection;
    }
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
