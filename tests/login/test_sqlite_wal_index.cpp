// The shared index ("-shm") of a file in WAL mode deleted or replaced under the connection. The
// programs that open the file afterwards make a new index and go on committing through the same
// log, which the connection's own index no longer describes: a write of the connection would
// overwrite their frames, and a checkpoint as it disconnects would copy only the frames it knows
// of and then delete the log. So nothing more is sent, and the disconnect leaves the log to the
// next connection.
#include "kvorra_fixture.h"
#include "sqlite_shell.h"

namespace {

constexpr qint32 Client = 1001;
constexpr qint32 Year = 2026;
const QString ClientLookup = QStringLiteral("SELECT SalaryType AS it FROM t..Payroll WHERE id = 5");
const QString YearLookup =
    QStringLiteral("SELECT GridColRef AS it FROM ty..TransPayroll WHERE id = 1");
const QString Lost = QStringLiteral("er slettet eller erstattet mens programmet var koblet til "
                                    "(stien fører nå til en annen fil)");

// A table of one of the client's files, and a row of it with the id as %1.
struct WatchedTable
{
    QString file;
    QString name;
    QString prefixed; // as the program's statements name it
    QString row;
};

WatchedTable watchedTable(const QString &folder, bool yearFile)
{
    const SqliteClientFiles files(folder);
    if (yearFile)
        return {files.yearFile(Client, Year), QStringLiteral("TransPayroll"),
                QStringLiteral("ty..TransPayroll"),
                QStringLiteral("(%1, 5, 1, '2026-02-01', 100)")};
    return {files.clientFile(Client), QStringLiteral("Payroll"), QStringLiteral("t..Payroll"),
            QStringLiteral("(%1, 'fast', NULL, 'ny')")};
}

QVariant lookUp(KvorraLib::Database &database, const QString &lookup)
{
    QString statement = lookup;
    return database.GetSql(statement, QStringLiteral("it"), QString());
}

// The ids of table in order, as a program opening its file afresh reads them.
QString idsOf(const WatchedTable &table)
{
    return otherProgram(
        table.file, QStringLiteral("SELECT group_concat(id) FROM (SELECT id FROM %1 ORDER BY id);")
                        .arg(table.name));
}

} // namespace

class TestSqliteWalIndex : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_settingsFolder.isValid());
        KvorraFixture::isolateSettingsStore(m_settingsFolder);
    }

    // After lookups that read a row through the log, the index is changed by another process
    // (never by this one: closing a descriptor of its own on the index would drop SQLite's locks
    // on it), and ten sqlite3 processes commit a row each. The connection's next write is refused
    // naming the index, as is every statement after it, and after the disconnect the file holds
    // every row the other programs committed and none of the refused write.
    void lostIndexStopsTheConnection_data()
    {
        QTest::addColumn<bool>("yearFile");
        QTest::addColumn<QString>("change");
        const QString deleted = QStringLiteral("rm -- \"$1\"");
        const QString copied =
            QStringLiteral("cp -- \"$1\" \"$1.copy\" && mv -- \"$1.copy\" \"$1\"");
        QTest::newRow("year file, deleted") << true << deleted;
        QTest::newRow("year file, replaced by a copy") << true << copied;
        QTest::newRow("client file, deleted") << false << deleted;
        QTest::newRow("client file, replaced by a copy") << false << copied;
    }

    void lostIndexStopsTheConnection()
    {
        QFETCH(bool, yearFile);
        QFETCH(QString, change);
        const KvorraFixture fixture;
        fixture.createClient(
            Client, {QStringLiteral("INSERT INTO Payroll (id, SalaryType) VALUES (5, 'fast')")});
        fixture.createYear(
            Client, Year,
            {QStringLiteral("INSERT INTO TransPayroll VALUES (1, 5, 1, '2026-01-31', 100)")});
        const WatchedTable table = watchedTable(fixture.folder(), yearFile);
        const SqliteClientFiles files(fixture.folder());
        for (const QString &file : {files.clientFile(Client), files.yearFile(Client, Year)})
            QCOMPARE(otherProgram(file, QStringLiteral("PRAGMA journal_mode=WAL;")),
                     QStringLiteral("wal"));
        auto connection = KvorraFixture::login(Client, Year);
        QVERIFY(connection);
        KvorraLib::Database &database = *connection->db();
        otherProgram(table.file,
                     QStringLiteral("INSERT INTO %1 VALUES %2;").arg(table.name, table.row.arg(2)));
        QCOMPARE(lookUp(database, ClientLookup), QVariant(QStringLiteral("fast")));
        QCOMPARE(lookUp(database, YearLookup), QVariant(QStringLiteral("5")));
        QCOMPARE(lookUp(database, QStringLiteral("SELECT COUNT(*) AS it FROM %1 WHERE id = 2")
                                      .arg(table.prefixed)),
                 QVariant(QStringLiteral("1")));
        const QString committedBefore = idsOf(table);

        const QString index = table.file + QStringLiteral("-shm");
        QCOMPARE(QProcess::execute(QStringLiteral("sh"),
                                   {QStringLiteral("-c"), change, QStringLiteral("sh"), index}),
                 0);
        QStringList committed;
        for (int id = 101; id <= 110; ++id) {
            otherProgram(
                table.file,
                QStringLiteral("INSERT INTO %1 VALUES %2;").arg(table.name, table.row.arg(id)));
            committed.append(QString::number(id));
        }
        QString update = QStringLiteral("UPDATE %1 SET id = 99 WHERE id = 2").arg(table.prefixed);
        QVERIFY(!database.execute(update));
        const QString refused = database.m_error();
        QVERIFY2(refused.contains(QStringLiteral("«%1»").arg(index)) && refused.contains(Lost),
                 qPrintable(refused));
        QCOMPARE(lookUp(database, ClientLookup), QVariant(QString()));
        QCOMPARE(database.m_error(), refused);
        connection.reset();

        QCOMPARE(idsOf(table), committedBefore + u',' + committed.join(u','));
        QCOMPARE(otherProgram(table.file, QStringLiteral("PRAGMA integrity_check;")),
                 QStringLiteral("ok"));
    }

private:
    QTemporaryDir m_settingsFolder;
};

QTEST_GUILESS_MAIN(TestSqliteWalIndex)
#include "test_sqlite_wal_index.moc"
