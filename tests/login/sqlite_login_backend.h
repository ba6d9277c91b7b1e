// The login cases' databases as SQLite files in a temporary folder, through "QSQLITE".
#pragma once

#include "kvorra_fixture.h"
#include "login_backend.h"

#include <QFileInfo>

#include <functional>

// Gives the shared login cases their databases as SQLite files: each case's files live in a
// KvorraFixture that reset replaces, and run and pairs reach a file through a connection of their
// own, beside the component's.
class SqliteLoginBackend : public LoginBackend
{
public:
    QStringList drivers() const override { return {QStringLiteral("QSQLITE")}; }
    void prepare() override
    {
        // The settings store points into this temporary folder, which lives as long as the
        // backend, so the cases never touch the user's real settings.
        QVERIFY(m_settingsFolder.isValid());
        KvorraFixture::isolateSettingsStore(m_settingsFolder);
    }
    void reset(const QString &) override
    {
        // The old fixture is released before the new one is made, so the two never exist at once.
        m_files.reset();
        m_files = std::make_unique<KvorraFixture>();
    }
    void createClient(qint32 client, qint32 year, const QStringList &clientRows,
                      const QStringList &yearRows) override
    {
        // The client file gets its schema only once: a second year of the same client, say 1001
        // for 2026 and then 2027, runs clientRows on the existing file instead of making it again.
        if (!QFileInfo::exists(path({client, 0})))
            m_files->createClient(client, clientRows);
        else
            run({client, 0}, clientRows);
        m_files->createYear(client, year, yearRows);
    }
    void dropClientSettings(qint32 client) override { QVERIFY(QFile::remove(path({client, 0}))); }
    void refuseDelete(qint32 client, qint32 id, const QString &message) override
    {
        // Any delete of the Payroll row with this id aborts with message as SQLite's error text;
        // message is placed between single quotes as it stands.
        run({client, 0}, {QStringLiteral("CREATE TRIGGER KeepSettingInUse BEFORE DELETE ON Payroll"
                                         " WHEN old.id = %1 BEGIN SELECT RAISE(ABORT, '%2'); END")
                              .arg(id)
                              .arg(message)});
    }
    void run(ClientScope scope, const QStringList &statements) override
    {
        // A failing QVERIFY2 returns only from the lambda: the remaining statements are skipped,
        // but withFile still removes the connection.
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
    // Empty, since the SQLite files take no credentials.
    QString password() const override { return {}; }

    KvorraFixture &files() { return *m_files; }
    QString path(ClientScope scope) const
    {
        // Year 0 addresses the client's own file: {1001, 0} gives the client file, {1001, 2026}
        // that client's year file.
        return QDir(m_files->folder())
            .filePath(scope.year == 0 ? KvorraLib::sqliteClientFileName(scope.client)
                                      : KvorraLib::sqliteYearFileName(scope.client, scope.year));
    }

private:
    void withFile(ClientScope scope, const std::function<void(QSqlDatabase &)> &work) const
    {
        // Every call uses this one connection name, so calls cannot nest.
        const QString name = QStringLiteral("beside");
        {
            QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            database.setDatabaseName(path(scope));
            // A busy timeout of 0 makes a statement fail at once when the component holds a lock
            // on the file, rather than wait for it.
            database.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
            QVERIFY2(database.open(), qPrintable(database.lastError().text()));
            work(database);
        }
        // The database handle above is out of scope by now, so the connection can be removed with
        // no copy still in use.
        QSqlDatabase::removeDatabase(name);
    }

    QTemporaryDir m_settingsFolder;
    std::unique_ptr<KvorraFixture> m_files;
};
