// Where the dialog tests' client databases live: SQLite files in a folder, or schemas on the
// PostgreSQL test server. The same cases run on either.
#pragma once

#include "../login/pg_server_fixture.h"
#include "../login/sqlite_client_files.h"
#include "login_storage.h"
#include "other_sqlite_program.h"

#include <QDir>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <functional>

enum class DialogBackend { Sqlite, Postgres };

// Another program's connection to one part of a client's databases, beside the dialog's own:
// each statement waits for a lock a moment only, and a transaction it begins stays open until it
// ends it or the connection goes.
class SecondConnection
{
public:
    // database is configured but not yet open; setup runs once it is.
    SecondConnection(QSqlDatabase database, const QStringList &setup)
        : m_name(database.connectionName())
    {
        if (!database.open())
            QTest::qFail(qPrintable(database.lastError().text()), __FILE__, __LINE__);
        for (const QString &statement : setup)
            QVERIFY2(tryRun(statement), qPrintable(statement));
    }
    ~SecondConnection()
    {
        QSqlDatabase::database(m_name).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    SecondConnection(const SecondConnection &) = delete;
    SecondConnection &operator=(const SecondConnection &) = delete;

    // Whether statement ran; false when it failed, e.g. on a lock held by the dialog.
    bool tryRun(const QString &statement) const
    {
        QSqlQuery query(QSqlDatabase::database(m_name));
        return query.exec(statement);
    }

    static QString uniqueName()
    {
        static int counter = 0;
        return QStringLiteral("second-connection-%1").arg(++counter);
    }

private:
    QString m_name;
};

class ClientStore
{
public:
    // The client's database (table Payroll) or the client's year database (the transactions).
    enum class Part { Client, Year };

    virtual ~ClientStore() = default;

    // Points the component's settings at the store.
    virtual void pointSettings() const = 0;
    // Creates a client's database and its year database through the component's schema, then
    // fills them with the given statements.
    virtual void createClient(qint32 clientNumber, qint32 year, const QStringList &clientRows,
                              const QStringList &yearRows) const = 0;
    // Runs a statement with unqualified table names in one part of a client's databases.
    virtual void run(Part part, qint32 clientNumber, qint32 year,
                     const QString &statement) const = 0;
    // The rows of a two-column query there, as "first:second".
    virtual QStringList pairs(Part part, qint32 clientNumber, qint32 year,
                              const QString &statement) const = 0;
    // Makes every `event` ("UPDATE" or "DELETE") of a row of table fail with message.
    virtual void refuse(Part part, qint32 clientNumber, qint32 year, const QString &table,
                        const QString &event, const QString &message) const = 0;
    // Makes every `event` of a row of table leave the row as it is, without a failure.
    virtual void keepRows(Part part, qint32 clientNumber, qint32 year, const QString &table,
                          const QString &event) const = 0;
    // The names of the databases the store holds.
    virtual QStringList databases() const = 0;
    // Ends the server sessions of the dialog's connection, as a server going down does; false
    // when the store has no server.
    virtual bool endSessions() const = 0;
    // Adds a year database to an existing client, filled with the given statements.
    virtual void createYear(qint32 clientNumber, qint32 year,
                            const QStringList &yearRows) const = 0;
    // Runs work while the year's transactions cannot be read: the file locked by another
    // program's write, or the schema closed to the user.
    virtual void whileYearUnreadable(qint32 clientNumber, qint32 year,
                                     const std::function<void()> &work) const = 0;
    // A second program's connection to one part of a client's databases; unqualified names find
    // their tables there.
    virtual std::unique_ptr<SecondConnection> connect(Part part, qint32 clientNumber,
                                                      qint32 year) const = 0;
    // Runs statements, with unqualified table names, in one part of a client's databases through
    // the engine's own command-line program, a process of its own, waiting out the locks of
    // others; a year it is given is made first (file or schema) with the component's schema.
    virtual void runInOtherProgram(Part part, qint32 clientNumber, qint32 year,
                                   const QStringList &statements,
                                   bool makingTheYear = false) const = 0;
};

class SqliteClientStore : public ClientStore
{
public:
    explicit SqliteClientStore(const QString &folder) : m_folder(folder), m_files(folder) {}

    void pointSettings() const override
    {
        KvorraLib::KvorraSettings settings;
        settings.setValue(KvorraLib::KvorraSettings::driverKey, QStringLiteral("QSQLITE"));
        settings.setValue(KvorraLib::KvorraSettings::dataFolderKey, m_folder);
    }
    void createClient(qint32 clientNumber, qint32 year, const QStringList &clientRows,
                      const QStringList &yearRows) const override
    {
        m_files.createClient(clientNumber, clientRows);
        m_files.createYear(clientNumber, year, yearRows);
    }
    void run(Part part, qint32 clientNumber, qint32 year, const QString &statement) const override
    {
        SqliteFile(file(part, clientNumber, year)).run(statement);
    }
    QStringList pairs(Part part, qint32 clientNumber, qint32 year,
                      const QString &statement) const override
    {
        return SqliteFile(file(part, clientNumber, year)).pairs(statement);
    }
    void refuse(Part part, qint32 clientNumber, qint32 year, const QString &table,
                const QString &event, const QString &message) const override
    {
        run(part, clientNumber, year,
            QStringLiteral("CREATE TRIGGER refuse BEFORE %1 ON %2"
                           " BEGIN SELECT RAISE(ABORT, '%3'); END")
                .arg(event, table, message));
    }
    void keepRows(Part part, qint32 clientNumber, qint32 year, const QString &table,
                  const QString &event) const override
    {
        run(part, clientNumber, year,
            QStringLiteral("CREATE TRIGGER keep BEFORE %1 ON %2 BEGIN SELECT RAISE(IGNORE); END")
                .arg(event, table));
    }
    QStringList databases() const override
    {
        return QDir(m_folder).entryList(QDir::Files, QDir::Name);
    }
    bool endSessions() const override { return false; }
    void createYear(qint32 clientNumber, qint32 year, const QStringList &yearRows) const override
    {
        m_files.createYear(clientNumber, year, yearRows);
    }
    void whileYearUnreadable(qint32 clientNumber, qint32 year,
                             const std::function<void()> &work) const override
    {
        const SqliteFile holder(file(Part::Year, clientNumber, year));
        holder.run(QStringLiteral("BEGIN EXCLUSIVE"));
        work();
        holder.run(QStringLiteral("ROLLBACK"));
    }
    std::unique_ptr<SecondConnection> connect(Part part, qint32 clientNumber,
                                              qint32 year) const override
    {
        QSqlDatabase database =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), SecondConnection::uniqueName());
        database.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=200"));
        database.setDatabaseName(file(part, clientNumber, year));
        return std::make_unique<SecondConnection>(database, QStringList());
    }

    void runInOtherProgram(Part part, qint32 clientNumber, qint32 year,
                           const QStringList &statements, bool makingTheYear) const override
    {
        const QStringList all =
            (makingTheYear ? KvorraLib::yearSchemaStatements() : QStringList()) + statements;
        runSqliteProgram(file(part, clientNumber, year), all.join(QStringLiteral(";\n")));
    }

    QString file(Part part, qint32 clientNumber, qint32 year) const
    {
        return part == Part::Client ? m_files.clientFile(clientNumber)
                                    : m_files.yearFile(clientNumber, year);
    }

private:
    QString m_folder;
    SqliteClientFiles m_files;
};

// Schemas in a fresh database of the test server. The dialog gives no password, so the
// component finds the clerk's in a password file, as a site's users do.
class PostgresClientStore : public ClientStore
{
public:
    PostgresClientStore()
    {
        if (!m_server.isValid())
            QTest::qFail("KVORRA_TEST_PG_ENV names no server: run through ctest", __FILE__,
                         __LINE__);
        m_server.resetDatabase();
        qputenv("PGPASSFILE", QFile::encodeName(m_server.writeClerkPasswordFile()));
    }

    void pointSettings() const override { m_server.pointSettingsAtServer(); }
    void createClient(qint32 clientNumber, qint32 year, const QStringList &clientRows,
                      const QStringList &yearRows) const override
    {
        m_server.createClient(clientNumber, year, clientRows, yearRows);
    }
    void run(Part part, qint32 clientNumber, qint32 year, const QString &statement) const override
    {
        m_server.run({statement}, schema(part, clientNumber, year));
    }
    QStringList pairs(Part part, qint32 clientNumber, qint32 year,
                      const QString &statement) const override
    {
        return m_server.pairs(statement, schema(part, clientNumber, year));
    }
    void refuse(Part part, qint32 clientNumber, qint32 year, const QString &table,
                const QString &event, const QString &message) const override
    {
        m_server.run({QStringLiteral("CREATE FUNCTION refuse() RETURNS trigger LANGUAGE plpgsql"
                                     " AS $$ BEGIN RAISE EXCEPTION '%1'; END $$")
                          .arg(message),
                      QStringLiteral("CREATE TRIGGER refuse BEFORE %1 ON %2 FOR EACH ROW"
                                     " EXECUTE FUNCTION refuse()")
                          .arg(event, table)},
                     schema(part, clientNumber, year));
    }
    void keepRows(Part part, qint32 clientNumber, qint32 year, const QString &table,
                  const QString &event) const override
    {
        m_server.run({QStringLiteral("CREATE FUNCTION keep() RETURNS trigger LANGUAGE plpgsql"
                                     " AS $$ BEGIN RETURN NULL; END $$"),
                      QStringLiteral("CREATE TRIGGER keep BEFORE %1 ON %2 FOR EACH ROW"
                                     " EXECUTE FUNCTION keep()")
                          .arg(event, table)},
                     schema(part, clientNumber, year));
    }
    QStringList databases() const override
    {
        return m_server.rows(QStringLiteral("SELECT nspname FROM pg_namespace"
                                            " WHERE nspname LIKE 'client%' ORDER BY nspname"));
    }
    bool endSessions() const override
    {
        m_server.endClerkSessions();
        return true;
    }
    void createYear(qint32 clientNumber, qint32 year, const QStringList &yearRows) const override
    {
        m_server.createClient(clientNumber, year, {}, yearRows);
    }
    void whileYearUnreadable(qint32 clientNumber, qint32 year,
                             const std::function<void()> &work) const override
    {
        const QString yearSchema = PgServerFixture::quoted(schema(Part::Year, clientNumber, year));
        m_server.run(
            {QStringLiteral("REVOKE USAGE ON SCHEMA %1 FROM CURRENT_USER").arg(yearSchema)});
        work();
        m_server.run({QStringLiteral("GRANT USAGE ON SCHEMA %1 TO CURRENT_USER").arg(yearSchema)});
    }
    std::unique_ptr<SecondConnection> connect(Part part, qint32 clientNumber,
                                              qint32 year) const override
    {
        QSqlDatabase database =
            QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), SecondConnection::uniqueName());
        database.setHostName(m_server.host());
        database.setPort(m_server.port());
        database.setDatabaseName(m_server.database());
        database.setUserName(m_server.clerk());
        database.setPassword(PgServerFixture::clerkPassword);
        return std::make_unique<SecondConnection>(
            database,
            QStringList{QStringLiteral("SET lock_timeout = '300ms'"),
                        QStringLiteral("SET search_path TO %1")
                            .arg(PgServerFixture::quoted(schema(part, clientNumber, year)))});
    }

    void runInOtherProgram(Part part, qint32 clientNumber, qint32 year,
                           const QStringList &statements, bool makingTheYear) const override
    {
        const QString target = PgServerFixture::quoted(schema(part, clientNumber, year));
        QStringList all;
        if (makingTheYear)
            all << QStringLiteral("CREATE SCHEMA %1").arg(target);
        all << QStringLiteral("SET search_path TO %1").arg(target);
        if (makingTheYear)
            all += KvorraLib::yearSchemaStatements();
        QProcess psql;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PGPASSWORD"), PgServerFixture::clerkPassword);
        psql.setProcessEnvironment(environment);
        psql.start(QStringLiteral("psql"),
                   {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-1"),
                    QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-h"),
                    m_server.host(), QStringLiteral("-p"), QString::number(m_server.port()),
                    QStringLiteral("-U"), m_server.clerk(), QStringLiteral("-d"),
                    m_server.database(), QStringLiteral("-f"), QStringLiteral("-")});
        psql.write((all + statements).join(QStringLiteral(";\n")).toUtf8() + ";\n");
        psql.closeWriteChannel();
        QVERIFY(psql.waitForFinished(30000));
        QVERIFY2(psql.exitCode() == 0, psql.readAllStandardError().constData());
    }

private:
    static QString schema(Part part, qint32 clientNumber, qint32 year)
    {
        const KvorraLib::PostgresDialect dialect;
        return part == Part::Client ? dialect.clientName(clientNumber)
                                    : dialect.yearName(clientNumber, year);
    }

    PgServerFixture m_server;
};
