#include "kvorra_fixture.h"

#include <QSignalSpy>

using KvorraLib::Connection;
using KvorraLib::Database;

namespace {

const QStringList payroll = {
    QStringLiteral("INSERT INTO Payroll VALUES (101, '120', NULL, 'Fastlønn')"),
    QStringLiteral("INSERT INTO Payroll VALUES (102, NULL, NULL, 'Uten lønnsart')"),
    QStringLiteral("INSERT INTO Payroll VALUES (501, '110', 3, 'Timelønn')"),
    QStringLiteral("CREATE TRIGGER KeepSettingInUse BEFORE DELETE ON Payroll WHEN old.id = 102"
                   " BEGIN SELECT RAISE(ABORT, 'Lønnsinnstilling 102 er i bruk'); END"),
};

const QStringList transactions = {
    QStringLiteral("INSERT INTO TransPayroll VALUES (1, 501, 7, '2026-01-31', 125050)"),
    QStringLiteral("INSERT INTO TransPayroll VALUES (2, 501, 8, '2026-02-28', 99900)"),
    QStringLiteral("INSERT INTO TransPayroll VALUES (3, 101, 7, '2026-02-28', 1000)"),
    QStringLiteral("INSERT INTO TransInvoice VALUES (1, 501, 7, 90001, '2026-03-15', 50000)"),
};

} // namespace

class TestSqlDatabase : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_settingsFolder.isValid());
        KvorraFixture::isolateSettingsStore(m_settingsFolder);
    }

    void init()
    {
        QLocale::setDefault(QLocale(QLocale::NorwegianBokmal, QLocale::Norway));
        m_fixture = std::make_unique<KvorraFixture>();
        m_fixture->createClient(1001, payroll);
        m_fixture->createYear(1001, 2026, transactions);
        m_connection = KvorraFixture::login(1001, 2026);
        QVERIFY(m_connection);
    }

    void cleanup()
    {
        m_connection.reset();
        m_fixture.reset();
    }

    void getSql_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QVariant>("defaultValue");
        QTest::addColumn<QVariant>("expected");
        QTest::addColumn<QString>("errorPart");

        const QVariant empty = QString();
        QTest::newRow("text column") << "SELECT SalaryType AS it FROM t..Payroll WHERE id = 501"
                                     << empty << QVariant("110") << "";
        QTest::newRow("integer column")
            << "SELECT ActivitiesRef AS it FROM t..Payroll WHERE id = 501" << empty << QVariant(3)
            << "";
        QTest::newRow("first of several rows")
            << "SELECT id AS it FROM t..Payroll ORDER BY id DESC" << empty << QVariant(501) << "";
        QTest::newRow("year database") << "SELECT SUM(AmountCents) AS it FROM ty..TransPayroll "
                                          "WHERE GridColRef = 501"
                                       << empty << QVariant(224950) << "";
        QTest::newRow("both databases")
            << "SELECT COUNT(*) AS it FROM ty..TransPayroll p JOIN t..Payroll s"
               " ON s.id = p.GridColRef WHERE s.SalaryType = '110'"
            << empty << QVariant(2) << "";
        QTest::newRow("prefix in a literal reaches the engine unchanged")
            << "SELECT 't..Payroll' AS it" << empty << QVariant("t..Payroll") << "";
        QTest::newRow("no row gives the default")
            << "SELECT id AS it FROM t..Payroll WHERE id = 999" << empty << empty << "";
        QTest::newRow("no row gives another default")
            << "SELECT id AS it FROM t..Payroll WHERE id = 999" << QVariant("ingen")
            << QVariant("ingen") << "";
        QTest::newRow("syntax error")
            << "SELEC id AS it FROM t..Payroll" << empty << empty << "syntax error";
        QTest::newRow("missing table")
            << "SELECT id AS it FROM t..NoTable" << empty << empty << "no such table";
        QTest::newRow("table in the other database")
            << "SELECT id AS it FROM ty..Payroll" << empty << empty << "no such table";
        QTest::newRow("unknown column")
            << "SELECT NoColumn AS it FROM t..Payroll" << empty << empty << "no such column";
        QTest::newRow("result without the column")
            << "SELECT id AS other FROM t..Payroll WHERE id = 501" << empty << empty << "«it»";
    }

    void getSql()
    {
        QFETCH(QString, statement);
        QFETCH(QVariant, defaultValue);
        QFETCH(QVariant, expected);
        QFETCH(QString, errorPart);
        Database *database = m_connection->db();
        QSignalSpy received(database, &Database::statementReceived);
        QString strSql = statement;

        const QVariant value = database->GetSql(strSql, QStringLiteral("it"), defaultValue);

        QCOMPARE(value, expected);
        QCOMPARE(strSql, statement);
        QCOMPARE(received.size(), 1);
        QCOMPARE(received.first().first().toString(), statement);
        if (errorPart.isEmpty())
            QCOMPARE(database->m_error(), QString());
        else
            QVERIFY2(database->m_error().contains(errorPart), qPrintable(database->m_error()));
    }

    // A null column is told apart from an empty text and from a missing row.
    void getSqlNullColumn()
    {
        Database *database = m_connection->db();
        QString strSql = QStringLiteral("SELECT SalaryType AS it FROM t..Payroll WHERE id = 102");
        const QVariant value = database->GetSql(strSql, QStringLiteral("it"), QStringLiteral("x"));
        QVERIFY(value.isNull());
        QVERIFY(!value.isValid());
        QCOMPARE(database->m_error(), QString());
    }

    // m_error describes the last call only.
    void successClearsTheLastFailure()
    {
        Database *database = m_connection->db();
        QString failing = QStringLiteral("SELECT id AS it FROM t..NoTable");
        database->GetSql(failing, QStringLiteral("it"), QString());
        QVERIFY(!database->m_error().isEmpty());
        QString working = QStringLiteral("UPDATE ty..TransInvoice SET AmountCents = 1");
        QVERIFY(database->execute(working));
        QCOMPARE(database->m_error(), QString());
    }

    // The dialog's move and delete reach the right tables.
    void executeChangesTheDatabases()
    {
        Database *database = m_connection->db();
        QSignalSpy received(database, &Database::statementReceived);
        const QString move =
            QStringLiteral("UPDATE ty..TransPayroll SET GridColRef=101 WHERE GridColRef=501");
        const QString remove = QStringLiteral("DELETE FROM t..Payroll WHERE ID = 501");
        QString strSql = move;
        QVERIFY2(database->execute(strSql), qPrintable(database->m_error()));
        QCOMPARE(strSql, move);
        QCOMPARE(database->rowsChanged(), qint64(2));
        QCOMPARE(value("SELECT COUNT(*) AS it FROM t..Payroll"), QVariant(3));
        QCOMPARE(database->rowsChanged(), qint64(2)); // a lookup leaves the count alone
        strSql = remove;
        QVERIFY2(database->execute(strSql), qPrintable(database->m_error()));
        QCOMPARE(database->rowsChanged(), qint64(1));
        strSql = remove;
        QVERIFY2(database->execute(strSql), qPrintable(database->m_error()));
        QCOMPARE(database->rowsChanged(), qint64(0));

        QCOMPARE(received.size(), 4);
        QCOMPARE(received.at(0).first().toString(), move);
        QCOMPARE(received.at(2).first().toString(), remove);
        QCOMPARE(value("SELECT COUNT(*) AS it FROM ty..TransPayroll WHERE GridColRef = 101"),
                 QVariant(3));
        QCOMPARE(value("SELECT COUNT(*) AS it FROM ty..TransInvoice WHERE GridColRef = 501"),
                 QVariant(1));
        QCOMPARE(value("SELECT COUNT(*) AS it FROM t..Payroll"), QVariant(2));
    }

    void executeFailure_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("message");

        QTest::newRow("trigger refuses") << "DELETE FROM t..Payroll WHERE ID = 102"
                                         << "Lønnsinnstilling 102 er i bruk";
        QTest::newRow("syntax error") << "UPDATE ty..TransPayroll SET"
                                      << "incomplete input";
        QTest::newRow("missing table") << "UPDATE ty..TransSomething SET GridColRef=1"
                                       << "no such table: main.TransSomething";
        QTest::newRow("constraint") << "INSERT INTO t..Payroll (id) VALUES (101)"
                                    << "UNIQUE constraint failed: Payroll.id";
    }

    // A failing statement gives false with the engine's own message and changes nothing.
    void executeFailure()
    {
        QFETCH(QString, statement);
        QFETCH(QString, message);
        Database *database = m_connection->db();
        QString strSql = statement;
        QVERIFY(!database->execute(strSql));
        QVERIFY2(database->m_error().contains(message), qPrintable(database->m_error()));
        QCOMPARE(database->rowsChanged(), qint64(-1));
        QCOMPARE(strSql, statement);
        QCOMPARE(value("SELECT COUNT(*) AS it FROM t..Payroll"), QVariant(3));
    }

    // Lookups are kept prepared between calls: asking the same text again must give the same
    // answer and the same failure, and a failure must not stick to a later success.
    void askedAgain_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QVariant>("expected");
        QTest::addColumn<QString>("errorPart");

        QTest::newRow("value") << "SELECT SalaryType AS it FROM t..Payroll WHERE id = 501"
                               << QVariant("110") << "";
        QTest::newRow("null") << "SELECT SalaryType AS it FROM t..Payroll WHERE id = 102"
                              << QVariant() << "";
        QTest::newRow("no row") << "SELECT id AS it FROM t..Payroll WHERE id = 999"
                                << QVariant(QString()) << "";
        QTest::newRow("syntax error")
            << "SELEC id AS it FROM t..Payroll" << QVariant(QString()) << "syntax error";
        QTest::newRow("missing table")
            << "SELECT id AS it FROM t..NoTable" << QVariant(QString()) << "no such table";
        QTest::newRow("result without the column")
            << "SELECT id AS other FROM t..Payroll WHERE id = 501" << QVariant(QString()) << "«it»";
    }

    void askedAgain()
    {
        QFETCH(QString, statement);
        QFETCH(QVariant, expected);
        QFETCH(QString, errorPart);
        Database *database = m_connection->db();
        QSignalSpy received(database, &Database::statementReceived);
        QString other = QStringLiteral("SELECT id AS it FROM t..Payroll WHERE id = 101");

        for (int round = 0; round < 3; ++round) {
            QString strSql = statement;
            const QVariant value = database->GetSql(strSql, QStringLiteral("it"), QString());
            QCOMPARE(value, expected);
            QCOMPARE(value.isNull(), expected.isNull());
            if (errorPart.isEmpty())
                QCOMPARE(database->m_error(), QString());
            else
                QVERIFY2(database->m_error().contains(errorPart), qPrintable(database->m_error()));
            QCOMPARE(database->GetSql(other, QStringLiteral("it"), QString()), QVariant(101));
            QCOMPARE(database->m_error(), QString());
        }
        QCOMPARE(received.size(), 6);
    }

    // A kept lookup reads the rows as they are now, holds no lock between calls (another
    // connection can write at once), and fails like any statement once its table is gone.
    void keptLookupFollowsTheDatabase()
    {
        const char *lookup = "SELECT SalaryType AS it FROM t..Payroll WHERE id = 501";
        QCOMPARE(value(lookup), QVariant("110"));
        QString update = QStringLiteral("UPDATE t..Payroll SET SalaryType = '111' WHERE id = 501");
        QVERIFY(m_connection->db()->execute(update));
        QCOMPARE(value(lookup), QVariant("111"));

        runBeside(QStringLiteral("UPDATE Payroll SET SalaryType = '112' WHERE id = 501"));
        QCOMPARE(value(lookup), QVariant("112"));

        runBeside(QStringLiteral("DROP TABLE Payroll"));
        QCOMPARE(value(lookup), QVariant(QString()));
        QVERIFY2(m_connection->db()->m_error().contains("no such table"),
                 qPrintable(m_connection->db()->m_error()));

        runBeside(QStringLiteral("CREATE TABLE Payroll (id INTEGER PRIMARY KEY, SalaryType TEXT,"
                                 " ActivitiesRef INTEGER, Description TEXT)"));
        runBeside(QStringLiteral("INSERT INTO Payroll VALUES (501, '113', 3, 'Timelønn')"));
        QCOMPARE(value(lookup), QVariant("113"));
        QCOMPARE(m_connection->db()->m_error(), QString());
    }

    // More texts than are kept: each still gives its own answer, the early ones after they
    // were pushed out.
    void manyDifferentLookups()
    {
        for (int round = 0; round < 2; ++round) {
            for (int number = 0; number < 200; ++number) {
                const QByteArray statement = "SELECT " + QByteArray::number(number) + " AS it";
                QCOMPARE(value(statement.constData()), QVariant(number));
            }
        }
    }

    // Releasing the connection with lookups kept closes it cleanly: no query is left on the
    // removed Qt connection, and the files can be logged in to again at once.
    void releasingWithKeptLookups()
    {
        QCOMPARE(value("SELECT SalaryType AS it FROM t..Payroll WHERE id = 501"), QVariant("110"));
        QCOMPARE(value("SELECT COUNT(*) AS it FROM ty..TransPayroll"), QVariant(3));
        const QStringList before = QSqlDatabase::connectionNames();
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        m_connection.reset();
        QCOMPARE(QSqlDatabase::connectionNames().size(), before.size() - 1);

        runBeside(QStringLiteral("UPDATE Payroll SET SalaryType = '114' WHERE id = 501"));
        m_connection = KvorraFixture::login(1001, 2026);
        QVERIFY(m_connection);
        QCOMPARE(value("SELECT SalaryType AS it FROM t..Payroll WHERE id = 501"), QVariant("114"));
    }

private:
    // Runs statement on the client's file through a connection of its own that waits for no
    // lock: it fails if the component's connection still holds one.
    void runBeside(const QString &statement) const
    {
        const QString name = QStringLiteral("beside");
        {
            QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            database.setDatabaseName(
                QDir(m_fixture->folder()).filePath(KvorraLib::sqliteClientFileName(1001)));
            database.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
            QVERIFY(database.open());
            QSqlQuery query(database);
            QVERIFY2(query.exec(statement), qPrintable(query.lastError().text()));
        }
        QSqlDatabase::removeDatabase(name);
    }

    QVariant value(const char *statement)
    {
        QString strSql = QString::fromUtf8(statement);
        return m_connection->db()->GetSql(strSql, QStringLiteral("it"), QString());
    }

    QTemporaryDir m_settingsFolder;
    std::unique_ptr<KvorraFixture> m_fixture;
    std::unique_ptr<Connection> m_connection;
};

QTEST_GUILESS_MAIN(TestSqlDatabase)
#include "test_sql_database.moc"
