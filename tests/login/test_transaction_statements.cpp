/*
 * Collects, for each dialect, the statements of one transaction in the order they are sent, and
 * compares that list with the expected one. The list holds the begin, the client's locks for the
 * row's payroll ids, the year's locks for two tables, then commit and rollback. The server
 * dialects come from createDialect with two name patterns, and their prefixes for client 1001 and
 * year 2026 rewrite the lock statements. The SQLite dialect is built directly and keeps the
 * replacements given where prefixes is declared.
 */
#include "kvorra_fixture.h"
#include "kvorra_settings.h"
#include "server_dialect.h"
#include "sqlite_transaction_dialect.h"

// The statements with which each dialect runs the transfer's transaction and takes its locks, as
// the database receives them for client 1001, year 2026 (no SQL Server here: these are the
// statements it would be sent). The client's locks come first, then the year's.
class TestTransactionStatements : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_settingsFolder.isValid());
        KvorraFixture::isolateSettingsStore(m_settingsFolder);
    }

    void statements_data()
    {
        QTest::addColumn<QString>("dialect");
        QTest::addColumn<QList<qint32>>("payrollIds");
        QTest::addColumn<QStringList>("expected");
        // A move locks both payroll rows in ascending id order with FOR UPDATE. It then locks each
        // year table in share row exclusive mode, which two transactions cannot hold on the same
        // table at once.
        QTest::newRow("PostgreSQL, a move")
            << "postgresql" << QList<qint32>{150, 200}
            << QStringList{
                   "BEGIN",
                   "SELECT id FROM \"client_1001\".Payroll WHERE id IN (150, 200) ORDER BY id "
                   "FOR UPDATE",
                   "LOCK TABLE \"client_1001_2026\".TransPayroll IN SHARE ROW EXCLUSIVE MODE",
                   "LOCK TABLE \"client_1001_2026\".TransInvoice IN SHARE ROW EXCLUSIVE MODE",
                   "COMMIT",
                   "ROLLBACK"};
        // With no payroll ids, the client's lock call gives no statement at all, so only the
        // year's two table locks follow the begin.
        QTest::newRow("PostgreSQL, another year held")
            << "postgresql" << QList<qint32>{}
            << QStringList{
                   "BEGIN",
                   "LOCK TABLE \"client_1001_2026\".TransPayroll IN SHARE ROW EXCLUSIVE MODE",
                   "LOCK TABLE \"client_1001_2026\".TransInvoice IN SHARE ROW EXCLUSIVE MODE",
                   "COMMIT", "ROLLBACK"};
        // UPDLOCK with HOLDLOCK keeps the selected Payroll row locked until the transaction ends,
        // and TABLOCKX holds an exclusive lock on each whole year table. The @@TRANCOUNT test
        // makes the rollback do nothing when no transaction is open.
        QTest::newRow("SQL Server, a delete only")
            << "sqlserver" << QList<qint32>{150}
            << QStringList{"BEGIN TRANSACTION",
                           "SELECT id FROM [Lonn_1001]..Payroll WITH (UPDLOCK, HOLDLOCK, ROWLOCK) "
                           "WHERE id IN (150)",
                           "SELECT COUNT(*) FROM [Lonn_1001_2026]..TransPayroll WITH (TABLOCKX, "
                           "HOLDLOCK)",
                           "SELECT COUNT(*) FROM [Lonn_1001_2026]..TransInvoice WITH (TABLOCKX, "
                           "HOLDLOCK)",
                           "COMMIT TRANSACTION",
                           "IF @@TRANCOUNT > 0 ROLLBACK TRANSACTION"};
        // A deferred begin, then a write that changes no row takes each file's write lock: the
        // attached client file's first.
        QTest::newRow("SQLite, a move")
            << "sqlite" << QList<qint32>{150, 200}
            << QStringList{"BEGIN",
                           "UPDATE client.Payroll SET id = id WHERE 0",
                           "UPDATE main.TransPayroll SET GridColRef = GridColRef WHERE 0",
                           "UPDATE main.TransInvoice SET GridColRef = GridColRef WHERE 0",
                           "COMMIT",
                           "ROLLBACK"};
    }

    void statements()
    {
        QFETCH(QString, dialect);
        QFETCH(QList<qint32>, payrollIds);
        QFETCH(QStringList, expected);
        std::unique_ptr<KvorraLib::TransactionDialect> transaction;
        // The SQLite dialect uses these replacements as they stand, and a server dialect
        // overwrites them below with its own.
        KvorraLib::PrefixReplacements prefixes{QStringLiteral("client."), QStringLiteral("main.")};
        if (dialect == u"sqlite") {
            transaction = std::make_unique<KvorraLib::SqliteTransactionDialect>();
        } else {
            const KvorraLib::KvorraSettings settings(
                {{"dialect", dialect},
                 {"clientDatabasePattern", QStringLiteral("Lonn_{client}")},
                 {"yearDatabasePattern", QStringLiteral("Lonn_{client}_{year}")}});
            QString error;
            std::unique_ptr<KvorraLib::ServerDialect> server =
                KvorraLib::createDialect(settings, error);
            QVERIFY2(server, qPrintable(error));
            prefixes = server->prefixes(1001, 2026);
            // The server dialect also serves as the TransactionDialect, so the same object moves
            // into transaction. Its prefixes must be taken first, because after the move server is
            // empty.
            transaction = std::move(server);
        }

        QStringList sent{transaction->beginStatement()};
        const QStringList tables{QStringLiteral("TransPayroll"), QStringLiteral("TransInvoice")};
        // The argument's first member holds the payroll ids and the second the table names. The
        // client's call comes first, so its locks are sent before the year's, as every expected
        // list has them.
        const QStringList locks = transaction->lockStatements({payrollIds, {}, {}}) +
                                  transaction->lockStatements({{}, tables, {}});
        for (const QString &statement : locks)
            sent.append(KvorraLib::rewriteDatabasePrefixes(statement, prefixes));
        sent << transaction->commitStatement() << transaction->rollbackStatement();
        QCOMPARE(sent, expected);
    }

private:
    QTemporaryDir m_settingsFolder;
};

QTEST_GUILESS_MAIN(TestTransactionStatements)
#include "test_transaction_statements.moc"
