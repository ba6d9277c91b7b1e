// The throwaway PostgreSQL test server (started by the CTest fixture "postgres"): a database and
// a login role of this test program's own, client schemas made through the component's schema
// statements, and the component's settings pointed at the server.
#pragma once

#include "kvorra_settings.h"
#include "odbc_address.h"
#include "postgres_schema.h"
#include "running_on_windows.h"
#include "server_dialect.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

class PgServerFixture
{
public:
    // A password that needs quoting in every connection string it goes into.
    static inline const QString clerkPassword = QStringLiteral("Kl;er}k= {P'w\\d");

    // Reads the server's environment file and leaves the client library no password source of
    // its own (a test that wants one points PGPASSFILE at it).
    PgServerFixture()
    {
        readServerEnvironment();
        for (const char *variable : {"PGHOST", "PGPORT", "PGUSER", "PGDATABASE", "PGPASSWORD",
                                     "PGSERVICE", "PGCONNECT_TIMEOUT"})
            qunsetenv(variable);
        qputenv("PGPASSFILE", QFile::encodeName(m_scratch.filePath(QStringLiteral("none.pgpass"))));
    }

    bool isValid() const { return m_port != 0; }
    QString host() const { return m_host; }
    int port() const { return m_port; }
    // This program's own database and role, e.g. "test_pg_kvorra_login" and its "_clerk".
    QString database() const
    {
        return QFileInfo(QCoreApplication::applicationFilePath()).baseName().toLower();
    }
    QString clerk() const { return database() + QStringLiteral("_clerk"); }

    // A fresh, empty database owned by the clerk, whose password is clerkPassword.
    void resetDatabase() const
    {
        const QString role = PgServerFixture::quoted(clerk());
        const QString db = PgServerFixture::quoted(database());
        runAs(m_superuser, m_superuserPassword, QStringLiteral("postgres"),
              {QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(db),
               QStringLiteral("DROP ROLE IF EXISTS %1").arg(role),
               QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2'")
                   .arg(role, QString(clerkPassword).replace(u'\'', QStringLiteral("''"))),
               QStringLiteral("CREATE DATABASE %1 OWNER %2").arg(db, role)});
    }

    // A password file holding the clerk's password, for tests of the client library's sources.
    QString writeClerkPasswordFile() const
    {
        const QString path = m_scratch.filePath(QStringLiteral("clerk.pgpass"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            QTest::qFail("cannot write the password file", __FILE__, __LINE__);
        QString escaped = clerkPassword;
        escaped.replace(u'\\', QStringLiteral("\\\\")).replace(u':', QStringLiteral("\\:"));
        file.write(QStringLiteral("*:%1:%2:%3:%4\n")
                       .arg(m_port)
                       .arg(database(), clerk(), escaped)
                       .toUtf8());
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        return path;
    }

    // The component's settings for driver ("QPSQL" or "QODBC") on this database, as the clerk.
    void pointSettingsAt(const QString &driver) const
    {
        if (driver == QLatin1String("QODBC"))
            pointSettingsAtOdbc();
        else
            pointSettingsAtServer();
    }
    void pointSettingsAtServer() const
    {
        KvorraLib::KvorraSettings settings;
        settings.clear();
        settings.setValue(KvorraLib::KvorraSettings::driverKey, "QPSQL");
        settings.setValue(KvorraLib::KvorraSettings::hostKey, m_host);
        settings.setValue(KvorraLib::KvorraSettings::portKey, m_port);
        settings.setValue(KvorraLib::KvorraSettings::databaseKey, database());
        settings.setValue(KvorraLib::KvorraSettings::userNameKey, clerk());
    }
    // The same through Qt's ODBC driver and the PostgreSQL ODBC driver.
    void pointSettingsAtOdbc() const
    {
        KvorraLib::KvorraSettings settings;
        settings.clear();
        settings.setValue(KvorraLib::KvorraSettings::driverKey, "QODBC");
        settings.setValue(KvorraLib::KvorraSettings::connectionStringKey, odbcConnectionString());
        settings.setValue(KvorraLib::KvorraSettings::dialectKey, "postgresql");
        settings.setValue(KvorraLib::KvorraSettings::userNameKey, clerk());
    }
    // host: the socket folder, the test server's when empty; databaseName: this program's
    // database when empty.
    QString odbcConnectionString(const QString &host = {}, const QString &databaseName = {}) const
    {
        return QStringLiteral("Driver={PostgreSQL Unicode};Servername=%1;Port=%2;Database=%3")
            .arg(host.isEmpty() ? m_host : host)
            .arg(m_port)
            .arg(databaseName.isEmpty() ? database() : databaseName);
    }
    // Points the settings made by pointSettingsAt() at another socket folder.
    void pointSettingsAtHost(const QString &driver, const QString &host) const
    {
        if (driver == QLatin1String("QODBC"))
            componentSettings().setValue(KvorraLib::KvorraSettings::connectionStringKey,
                                         odbcConnectionString(host));
        else
            componentSettings().setValue(KvorraLib::KvorraSettings::hostKey, host);
    }
    static KvorraLib::KvorraSettings componentSettings() { return KvorraLib::KvorraSettings(); }

    // The client's schema (unless it exists) and the year's schema, made as the component's
    // sample data program makes them, then filled with the given statements.
    void createClient(qint32 clientNumber, qint32 year, const QStringList &clientRows,
                      const QStringList &yearRows) const
    {
        const KvorraLib::PostgresDialect dialect;
        const QString clientSchema = dialect.clientName(clientNumber);
        const QString yearSchema = dialect.yearName(clientNumber, year);
        withClerk([&](QSqlDatabase &database) {
            database.transaction();
            QString error;
            const bool clientExists =
                QSqlQuery(QStringLiteral("SELECT 1 FROM pg_namespace WHERE nspname = '%1'")
                              .arg(clientSchema),
                          database)
                    .next();
            if (!clientExists &&
                !KvorraLib::createPostgresSchema(database, clientSchema,
                                                 KvorraLib::clientSchemaStatements(), error))
                QTest::qFail(qPrintable(error), __FILE__, __LINE__);
            if (!KvorraLib::createPostgresSchema(database, yearSchema,
                                                 KvorraLib::yearSchemaStatements(), error))
                QTest::qFail(qPrintable(error), __FILE__, __LINE__);
            runAll(database, QStringList{QStringLiteral("SET LOCAL search_path TO %1")
                                             .arg(PgServerFixture::quoted(clientSchema))} +
                                 clientRows +
                                 QStringList{QStringLiteral("SET LOCAL search_path TO %1")
                                                 .arg(PgServerFixture::quoted(yearSchema))} +
                                 yearRows);
            database.commit();
        });
    }

    // Runs statements on the test database as the clerk, each as written; unqualified names
    // find their tables in schema when one is given.
    void run(const QStringList &statements, const QString &schema = {}) const
    {
        withClerk([&](QSqlDatabase &database) {
            useSchema(database, schema);
            runAll(database, statements);
        });
    }
    // The rows of a two-column query as "first:second", in the query's order.
    QStringList pairs(const QString &statement, const QString &schema = {}) const
    {
        return rows(statement, u':', schema);
    }
    // The rows of a query, each as its columns' texts joined by separator; null as empty text.
    QStringList rows(const QString &statement, QChar separator = u'|',
                     const QString &schema = {}) const
    {
        QStringList rows;
        withClerk([&](QSqlDatabase &database) {
            useSchema(database, schema);
            QSqlQuery query(database);
            if (!query.exec(statement))
                QTest::qFail(qPrintable(statement + ": " + query.lastError().text()), __FILE__,
                             __LINE__);
            while (query.next()) {
                QStringList values;
                for (int column = 0; column < query.record().count(); ++column)
                    values << (query.isNull(column) ? QString() : query.value(column).toString());
                rows.append(values.join(separator));
            }
        });
        return rows;
    }
    // Runs work while a session of the clerk's own holds lockStatement's lock in an open
    // transaction, as another administrator's unfinished work does.
    void whileLocked(const QString &lockStatement, const std::function<void()> &work) const
    {
        withClerk([&](QSqlDatabase &database) {
            QVERIFY(database.transaction());
            runAll(database, {lockStatement});
            work();
            database.rollback();
        });
    }
    // Ends every session of the clerk on the server, as a server going down does to them.
    void endClerkSessions() const
    {
        runAs(m_superuser, m_superuserPassword, QStringLiteral("postgres"),
              {QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity"
                              " WHERE usename = '%1'")
                   .arg(clerk())});
    }

    static QString quoted(const QString &name) { return KvorraLib::PostgresDialect::quoted(name); }

private:
    void readServerEnvironment()
    {
        QFile file(QFile::decodeName(qgetenv("KVORRA_TEST_PG_ENV")));
        if (!file.open(QIODevice::ReadOnly))
            return;
        QString passFile;
        for (const QByteArray &line : file.readAll().split('\n')) {
            const QString text = QString::fromUtf8(line);
            const QString name = text.section(u'=', 0, 0);
            const QString value = text.section(u'=', 1);
            if (name == QLatin1String("PGHOST"))
                m_host = value;
            else if (name == QLatin1String("PGPORT"))
                m_port = value.toInt();
            else if (name == QLatin1String("PGUSER"))
                m_superuser = value;
            else if (name == QLatin1String("PGPASSFILE"))
                passFile = value;
        }
        QFile passwords(passFile);
        if (passwords.open(QIODevice::ReadOnly))
            m_superuserPassword =
                QString::fromUtf8(passwords.readLine().trimmed()).section(u':', 4);
    }

    void withClerk(const std::function<void(QSqlDatabase &)> &work) const
    {
        withConnection(clerk(), clerkPassword, database(), work);
    }
    void runAs(const QString &user, const QString &password, const QString &databaseName,
               const QStringList &statements) const
    {
        withConnection(user, password, databaseName,
                       [&](QSqlDatabase &database) { runAll(database, statements); });
    }
    static void useSchema(QSqlDatabase &database, const QString &schema)
    {
        if (!schema.isEmpty())
            runAll(database, {QStringLiteral("SET search_path TO %1").arg(quoted(schema))});
    }
    static void runAll(QSqlDatabase &database, const QStringList &statements)
    {
        for (const QString &statement : statements) {
            QSqlQuery query(database);
            if (!query.exec(statement))
                QTest::qFail(qPrintable(statement + ": " + query.lastError().text()), __FILE__,
                             __LINE__);
        }
    }
    // A connection of the fixture's own for the length of work: through Qt's PostgreSQL driver,
    // or through ODBC in a build without it (Windows).
    void withConnection(const QString &user, const QString &password, const QString &databaseName,
                        const std::function<void(QSqlDatabase &)> &work) const
    {
        const QString name = QStringLiteral("pg-fixture");
        {
            const bool odbc = RunningOnWindows();
            QSqlDatabase database = QSqlDatabase::addDatabase(
                odbc ? QStringLiteral("QODBC") : QStringLiteral("QPSQL"), name);
            if (odbc) {
                database.setDatabaseName(
                    odbcConnectionString({}, databaseName) + QStringLiteral(";UID=") +
                    KvorraLib::odbcAttributeValue(user) + QStringLiteral(";PWD=") +
                    KvorraLib::odbcAttributeValue(password));
            } else {
                database.setHostName(m_host);
                database.setPort(m_port);
                database.setDatabaseName(databaseName);
                database.setUserName(user);
                database.setPassword(password);
            }
            if (database.open())
                work(database);
            else
                QTest::qFail(qPrintable(database.lastError().text()), __FILE__, __LINE__);
        }
        QSqlDatabase::removeDatabase(name);
    }

    QTemporaryDir m_scratch;
    QString m_host;
    int m_port = 0;
    QString m_superuser;
    QString m_superuserPassword;
};
