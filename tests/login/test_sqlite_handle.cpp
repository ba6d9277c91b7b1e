// The login's file checks call the program's SQLite library on the handle that Qt's driver
// opened; only a handle that library opened, and has not closed, is ever given out.
#include "kvorra_fixture.h"
#include "sqlite_handle.h"

#include <QSqlDatabase>
#include <QSqlDriver>

using KvorraLib::openedBySqliteLibrary;
using KvorraLib::recordSqliteOpens;
using KvorraLib::sqliteHandle;

namespace {

QSqlDatabase openInMemory(const QString &name)
{
    QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    database.setDatabaseName(QStringLiteral(":memory:"));
    database.open();
    return database;
}

} // namespace

class TestSqliteHandle : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_settingsFolder.isValid());
        KvorraFixture::isolateSettingsStore(m_settingsFolder);
    }

    void cleanup()
    {
        for (const QString &name : QSqlDatabase::connectionNames())
            QSqlDatabase::removeDatabase(name);
    }

    // Runs first, before anything in this process records: a connection opened then stands for
    // one that Qt's driver opened through a SQLite library of its own, which the program's
    // library never saw. Qt hands out its handle; the program withholds it.
    void handleTheLibraryDidNotOpenIsWithheld()
    {
        QSqlDatabase unseen = openInMemory(QStringLiteral("unseen"));
        QVERIFY(unseen.isOpen());
        recordSqliteOpens();
        QVERIFY(unseen.driver()->handle().isValid());
        QVERIFY(!sqliteHandle(unseen));

        const QSqlDatabase seen = openInMemory(QStringLiteral("seen"));
        QVERIFY(seen.isOpen());
        QVERIFY(sqliteHandle(seen));
        QVERIFY(!sqliteHandle(unseen));
    }

    // Once closed, a handle's address may come back from any library: it is forgotten at once.
    void closedHandleIsForgotten()
    {
        recordSqliteOpens();
        QSqlDatabase database = openInMemory(QStringLiteral("closing"));
        const sqlite3 *handle = sqliteHandle(database);
        QVERIFY(handle);
        QVERIFY(openedBySqliteLibrary(handle));
        database.close();
        QVERIFY(!openedBySqliteLibrary(handle));
    }

    // A login records its own connection and the file checks run on it: a statement, which
    // each is asked before it runs, succeeds.
    void loginConnectionIsChecked()
    {
        const KvorraFixture fixture;
        fixture.createClient(1001);
        fixture.createYear(1001, 2026);
        const auto connection = KvorraFixture::login(1001, 2026);
        QVERIFY(connection);
        const QStringList names = QSqlDatabase::connectionNames();
        QCOMPARE(names.size(), 1);
        QVERIFY(sqliteHandle(QSqlDatabase::database(names.first(), false)));
        QString statement = QStringLiteral("UPDATE ty..TransPayroll SET GridColRef = 2");
        QVERIFY2(connection->db()->execute(statement), qPrintable(connection->db()->m_error()));
    }

private:
    QTemporaryDir m_settingsFolder;
};

QTEST_MAIN(TestSqliteHandle)
#include "test_sqlite_handle.moc"
