// The database object's cases, run on every backend: lookups, statements, their failures and the
// lookups it keeps prepared between calls.
#pragma once

#include "login_cases.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QSqlDatabase>

// Client 1001 with settings 101, 102 (whose delete a rule refuses) and 501, and year 2026 with
// transactions on 501 and 101.
inline void createSampleClient(LoginBackend &backend)
{
    // Later cases lean on these sums: setting 501 has two payroll rows, 125050 + 99900 = 224950,
    // plus one invoice. Setting 101 has one payroll row. Setting 102 has null SalaryType and
    // ActivitiesRef.
    backend.createClient(
        1001, 2026,
        {"INSERT INTO Payroll VALUES (101, '120', NULL, 'Fastlønn'),"
         " (102, NULL, NULL, 'Uten lønnsart'), (501, '110', 3, 'Timelønn')"},
        {"INSERT INTO TransPayroll VALUES (1, 501, 7, '2026-01-31', 125050),"
         " (2, 501, 8, '2026-02-28', 99900), (3, 101, 7, '2026-02-28', 1000)",
         "INSERT INTO TransInvoice VALUES (1, 501, 7, 90001, '2026-03-15', 50000)"});
    // Must follow createClient, because the refusing rule is attached to the Payroll table that
    // createClient makes.
    backend.refuseDelete(1001, 102, QStringLiteral("Lønnsinnstilling 102 er i bruk"));
}

// Cases that start logged in to the sample client.
class ConnectedCases : public LoginCases
{
    Q_OBJECT

public:
    using LoginCases::LoginCases;

private slots:
    // Runs before every test function and every data row. The databases are emptied and refilled
    // each time, so a change made by one case never reaches the next. Login comes last, on the
    // filled databases.
    void init()
    {
        resetBackend();
        createSampleClient(m_backend);
        m_connection = m_backend.login(1001, 2026);
        QVERIFY(m_connection);
    }
    // Releases the login before the next init wipes and remakes the databases under it.
    void cleanup() { m_connection.reset(); }

protected:
    // Only usable between init and cleanup, and while a case has not reset m_connection.
    KvorraLib::Database *db() const { return m_connection->db(); }

    std::unique_ptr<KvorraLib::Connection> m_connection;
};

class SqlDatabaseCases : public ConnectedCases
{
    Q_OBJECT

public:
    explicit SqlDatabaseCases(LoginBackend &backend) : ConnectedCases(backend) {}

private slots:
    // sqliteError and serverError each hold a part the error text must contain, for one kind of
    // engine. Empty means the call must leave m_error empty. engineText picks the column for this
    // backend.
    void getSql_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QVariant>("defaultValue");
        QTest::addColumn<QVariant>("expected");
        QTest::addColumn<QString>("sqliteError");
        QTest::addColumn<QString>("serverError");

        const QVariant empty = QString();
        // In these statements the t.. prefix reaches the client database and ty.. the year
        // database.
        QTest::newRow("text column") << "SELECT SalaryType AS it FROM t..Payroll WHERE id = 501"
                                     << empty << QVariant("110") << ""
                                     << "";
        QTest::newRow("integer column")
            << "SELECT ActivitiesRef AS it FROM t..Payroll WHERE id = 501" << empty << QVariant(3)
            << ""
            << "";
        // Several rows match, and only the first is read. With DESC order that is 501.
        QTest::newRow("first of several rows")
            << "SELECT id AS it FROM t..Payroll ORDER BY id DESC" << empty << QVariant(501) << ""
            << "";
        // Only the two rows on 501 count: 125050 + 99900 = 224950. The row on 101 is left out.
        QTest::newRow("year database") << "SELECT SUM(AmountCents) AS it FROM ty..TransPayroll "
                                          "WHERE GridColRef = 501"
                                       << empty << QVariant(224950) << ""
                                       << "";
        // Only setting 501 has SalaryType '110', and it has two TransPayroll rows, so the count is
        // 2.
        QTest::newRow("both databases")
            << "SELECT COUNT(*) AS it FROM ty..TransPayroll p JOIN t..Payroll s"
               " ON s.id = p.GridColRef WHERE s.SalaryType = '110'"
            << empty << QVariant(2) << ""
            << "";
        QTest::newRow("prefix in a literal reaches the engine unchanged")
            << "SELECT 't..Payroll' AS it" << empty << QVariant("t..Payroll") << ""
            << "";
        // No row gives back defaultValue, here an empty text.
        QTest::newRow("no row gives the default")
            << "SELECT id AS it FROM t..Payroll WHERE id = 999" << empty << empty << ""
            << "";
        QTest::newRow("no row gives another default")
            << "SELECT id AS it FROM t..Payroll WHERE id = 999" << QVariant("ingen")
            << QVariant("ingen") << ""
            << "";
        QTest::newRow("syntax error")
            << "SELEC id AS it FROM t..Payroll" << empty << empty << "syntax error"
            << "syntax error";
        // A server reports the table qualified by its schema and folded to lower case, so the part
        // checked is "client_1001.notable".
        QTest::newRow("missing table")
            << "SELECT id AS it FROM t..NoTable" << empty << empty << "no such table"
            << "client_1001.notable";
        // The year schema has no Payroll table, so ty.. must not fall back to the client database.
        QTest::newRow("table in the other database")
            << "SELECT id AS it FROM ty..Payroll" << empty << empty << "no such table"
            << "client_1001_2026.payroll";
        QTest::newRow("unknown column")
            << "SELECT NoColumn AS it FROM t..Payroll" << empty << empty << "no such column"
            << "nocolumn";
        // The statement itself succeeds, but its result has no column "it". The error names the
        // missing column.
        QTest::newRow("result without the column")
            << "SELECT id AS other FROM t..Payroll WHERE id = 501" << empty << empty << "«it»"
            << "«it»";
    }
    // strSql is passed by reference. It is compared afterwards to show that GetSql leaves the
    // caller's text as written. statementReceived must fire once, carrying that same untranslated
    // text.
    void getSql()
    {
        QFETCH(QString, statement);
        QFETCH(QVariant, defaultValue);
        QFETCH(QVariant, expected);
        QFETCH(QString, sqliteError);
        QFETCH(QString, serverError);
        Database *database = m_connection->db();
        QSignalSpy received(database, &Database::statementReceived);
        QString strSql = statement;

        const QVariant value = database->GetSql(strSql, QStringLiteral("it"), defaultValue);

        verifyValue(value, expected);
        QCOMPARE(strSql, statement);
        QCOMPARE(received.size(), 1);
        QCOMPARE(received.first().first().toString(), statement);
        verifyError(engineText(sqliteError, serverError));
    }

    // A null column is told apart from an empty text and from a missing row.
    void getSqlNullColumn()
    {
        // A row exists, so the default "x" must not be used. The null column comes back as an
        // invalid QVariant, and the call is not a failure.
        QString strSql = QStringLiteral("SELECT SalaryType AS it FROM t..Payroll WHERE id = 102");
        const QVariant value = db()->GetSql(strSql, QStringLiteral("it"), QStringLiteral("x"));
        QVERIFY(value.isNull());
        QVERIFY(!value.isValid());
        QCOMPARE(db()->m_error(), QString());
    }

    // A whole row by the engine's column names (compared without case: a server folds them), a
    // null apart from an empty text, no row apart from a failure.
    void selectRow_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<bool>("succeeds");
        QTest::addColumn<QStringList>("row");
        // Column names are lowered before comparison, so a server's folded names and the SQLite
        // schema's spelling match the same list.
        QTest::newRow("every column")
            << "SELECT * FROM t..Payroll WHERE ID = 501" << true
            << QStringList{"id=501", "salarytype=110", "activitiesref=3", "description=Timelønn"};
        QTest::newRow("null columns")
            << "SELECT * FROM t..Payroll WHERE ID = 102" << true
            << QStringList{"id=102", "salarytype null", "activitiesref null",
                           "description=Uten lønnsart"};
        // No row still counts as success, yet the values are emptied.
        QTest::newRow("no row") << "SELECT * FROM t..Payroll WHERE ID = 999" << true
                                << QStringList();
        QTest::newRow("missing table") << "SELECT * FROM t..NoTable" << false << QStringList();
    }
    void selectRow()
    {
        QFETCH(QString, statement);
        QFETCH(bool, succeeds);
        QFETCH(QStringList, row);
        QSignalSpy received(db(), &Database::statementReceived);
        QString strSql = statement;
        // Preloaded with a stale entry. Every expected list lacks it, so selectRow must replace
        // the values rather than add to them, on failure and on no row too.
        KvorraLib::RowValues values{{QStringLiteral("stale"), 1}};
        QCOMPARE(db()->selectRow(strSql, values), succeeds);

        QCOMPARE(strSql, statement);
        QCOMPARE(received.size(), 1);
        // m_error is empty exactly when the call reports success.
        QCOMPARE(db()->m_error().isEmpty(), succeeds);
        QStringList read;
        // Each column becomes "name=value" or "name null", so a null is kept apart from an empty
        // text.
        for (const auto &[column, value] : values)
            read.append(column.toLower() + (value.isNull()
                                                ? QStringLiteral(" null")
                                                : QStringLiteral("=") + value.toString()));
        QCOMPARE(read, row);
    }

    // m_error describes the last call only.
    void successClearsTheLastFailure()
    {
        // A failing lookup first, so the later execute has an error to clear.
        QString failing = QStringLiteral("SELECT id AS it FROM t..NoTable");
        db()->GetSql(failing, QStringLiteral("it"), QString());
        QVERIFY(!db()->m_error().isEmpty());
        QString working = QStringLiteral("UPDATE ty..TransInvoice SET AmountCents = 1");
        QVERIFY(db()->execute(working));
        QCOMPARE(db()->m_error(), QString());
    }

    // The dialog's move and delete reach the right tables, and each tells its own row count; a
    // lookup between them leaves the count alone.
    void executeChangesTheDatabases()
    {
        QSignalSpy received(db(), &Database::statementReceived);
        const QString move =
            QStringLiteral("UPDATE ty..TransPayroll SET GridColRef=101 WHERE GridColRef=501");
        const QString moveInvoices =
            QStringLiteral("UPDATE ty..TransInvoice SET GridColRef=101 WHERE GridColRef=501");
        const QString remove = QStringLiteral("DELETE FROM t..Payroll WHERE ID = 501");
        // Each step holds the statement, its expected rowsChanged, and the Payroll rows left
        // afterwards. Moving changes TransPayroll rows 1 and 2, then one invoice. The first delete
        // removes 501, leaving 2 rows, and the repeated delete changes 0.
        const std::tuple<QString, qint64, int> steps[] = {
            {move, 2, 3}, {moveInvoices, 1, 3}, {remove, 1, 2}, {remove, 0, 2}};
        for (const auto &[statement, rows, settingsLeft] : steps) {
            QString strSql = statement;
            QVERIFY2(db()->execute(strSql), qPrintable(db()->m_error()));
            QCOMPARE(strSql, statement);
            QCOMPARE(db()->rowsChanged(), rows);
            // A lookup between execute and the second rowsChanged must not alter the count read
            // back.
            QCOMPARE(value("SELECT COUNT(*) AS it FROM t..Payroll").toInt(), settingsLeft);
            QCOMPARE(db()->rowsChanged(), rows);
        }

        // Four steps, each with one execute and one lookup, give 8 signals. Index 4 is the third
        // step's execute, the first delete.
        QCOMPARE(received.size(), 8);
        QCOMPARE(received.at(0).first().toString(), move);
        QCOMPARE(received.at(4).first().toString(), remove);
        QCOMPARE(
            m_backend.pairs({1001, 2026}, "SELECT id, GridColRef FROM TransPayroll ORDER BY id"),
            QStringList({"1:101", "2:101", "3:101"}));
        QCOMPARE(m_backend.pairs({1001, 2026}, "SELECT id, GridColRef FROM TransInvoice"),
                 QStringList({"1:101"}));
        // Row 102's null SalaryType reads back as empty text, giving "102:". Row 501 is gone.
        QCOMPARE(m_backend.pairs({1001, 0}, "SELECT id, SalaryType FROM Payroll ORDER BY id"),
                 QStringList({"101:120", "102:"}));
    }

    void executeFailure_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("sqliteError");
        QTest::addColumn<QString>("serverError");

        // The rule added by refuseDelete raises this text, and both engines must pass it through
        // unchanged.
        QTest::newRow("trigger refuses") << "DELETE FROM t..Payroll WHERE ID = 102"
                                         << "Lønnsinnstilling 102 er i bruk"
                                         << "Lønnsinnstilling 102 er i bruk";
        QTest::newRow("syntax error") << "UPDATE ty..TransPayroll SET"
                                      << "incomplete input"
                                      << "syntax error";
        QTest::newRow("missing table") << "UPDATE ty..TransSomething SET GridColRef=1"
                                       << "no such table: main.TransSomething"
                                       << "client_1001_2026.transsomething";
        QTest::newRow("constraint") << "INSERT INTO t..Payroll (id) VALUES (101)"
                                    << "UNIQUE constraint failed: Payroll.id"
                                    << "duplicate key";
    }
    // A failing statement gives false with the engine's own message, changes nothing, and leaves
    // the connection usable.
    void executeFailure()
    {
        QFETCH(QString, statement);
        QFETCH(QString, sqliteError);
        QFETCH(QString, serverError);
        QString strSql = statement;
        QVERIFY(!db()->execute(strSql));
        verifyError(engineText(sqliteError, serverError));
        // After a failed statement rowsChanged is -1, not the count of an earlier call.
        QCOMPARE(db()->rowsChanged(), qint64(-1));
        QCOMPARE(strSql, statement);
        // Read through the backend's own connection: all three settings are still there,
        // unchanged.
        QCOMPARE(m_backend.pairs({1001, 0}, "SELECT id, SalaryType FROM Payroll ORDER BY id"),
                 QStringList({"101:120", "102:", "501:110"}));
        // The same connection still answers, and that successful lookup clears the failure's
        // message.
        QCOMPARE(value("SELECT COUNT(*) AS it FROM t..Payroll").toInt(), 3);
        QCOMPARE(db()->m_error(), QString());
    }

    // Lookups are kept prepared between calls: asking the same text again must give the same
    // answer and the same failure, and a failure must not stick to a later success.
    void askedAgain_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QVariant>("expected");
        QTest::addColumn<QString>("sqliteError");
        QTest::addColumn<QString>("serverError");

        QTest::newRow("value") << "SELECT SalaryType AS it FROM t..Payroll WHERE id = 501"
                               << QVariant("110") << ""
                               << "";
        QTest::newRow("null") << "SELECT SalaryType AS it FROM t..Payroll WHERE id = 102"
                              << QVariant() << ""
                              << "";
        // No row with an empty-text default gives that empty text back.
        QTest::newRow("no row") << "SELECT id AS it FROM t..Payroll WHERE id = 999"
                                << QVariant(QString()) << ""
                                << "";
        QTest::newRow("syntax error")
            << "SELEC id AS it FROM t..Payroll" << QVariant(QString()) << "syntax error"
            << "syntax error";
        QTest::newRow("missing table")
            << "SELECT id AS it FROM t..NoTable" << QVariant(QString()) << "no such table"
            << "client_1001.notable";
        QTest::newRow("result without the column")
            << "SELECT id AS other FROM t..Payroll WHERE id = 501" << QVariant(QString()) << "«it»"
            << "«it»";
    }
    void askedAgain()
    {
        QFETCH(QString, statement);
        QFETCH(QVariant, expected);
        QFETCH(QString, sqliteError);
        QFETCH(QString, serverError);
        QSignalSpy received(db(), &Database::statementReceived);
        // Three rounds, each with the case's lookup and one check lookup, send 6 statements. The
        // check after each round shows that a failure does not stick to the next success on the
        // same connection.
        for (int round = 0; round < 3; ++round) {
            QString strSql = statement;
            verifyValue(db()->GetSql(strSql, QStringLiteral("it"), QString()), expected);
            verifyError(engineText(sqliteError, serverError));
            QCOMPARE(value("SELECT id AS it FROM t..Payroll WHERE id = 101").toInt(), 101);
            QCOMPARE(db()->m_error(), QString());
        }
        QCOMPARE(received.size(), 6);
    }

    // A kept lookup reads the rows as they are now, holds no lock between calls (another
    // connection can write at once), and fails like any statement once its table is gone.
    void keptLookupFollowsTheDatabase()
    {
        const char *lookup = "SELECT SalaryType AS it FROM t..Payroll WHERE id = 501";
        // The first call prepares and keeps the lookup. The calls that follow reuse it.
        QCOMPARE(value(lookup), QVariant("110"));
        QString update = QStringLiteral("UPDATE t..Payroll SET SalaryType = '111' WHERE id = 501");
        QVERIFY(db()->execute(update));
        QCOMPARE(value(lookup), QVariant("111"));

        // Written through the backend's separate connection. The kept lookup must see 112 at once,
        // not its earlier read.
        m_backend.run({1001, 0}, {"UPDATE Payroll SET SalaryType = '112' WHERE id = 501"});
        QCOMPARE(value(lookup), QVariant("112"));

        // With the table dropped, the kept lookup must fail with the engine's missing-table
        // message and return the empty default.
        m_backend.run({1001, 0}, {"DROP TABLE Payroll"});
        QCOMPARE(value(lookup), QVariant(QString()));
        verifyError(m_backend.isServer() ? "client_1001.payroll" : "no such table");

        // A new table under the old name; the kept lookup must answer from it without leftover
        // error.
        m_backend.run({1001, 0}, {"CREATE TABLE Payroll (id INTEGER PRIMARY KEY, SalaryType TEXT,"
                                  " ActivitiesRef INTEGER, Description TEXT)",
                                  "INSERT INTO Payroll VALUES (501, '113', 3, 'Timelønn')"});
        QCOMPARE(value(lookup), QVariant("113"));
        QCOMPARE(db()->m_error(), QString());
    }

    // More texts than are kept: each still gives its own answer, the early ones after they
    // were pushed out.
    void manyDifferentLookups()
    {
        // 200 distinct texts, run twice. The second round asks the early texts again after later
        // ones have pushed them out.
        for (int round = 0; round < 2; ++round) {
            for (int number = 0; number < 200; ++number) {
                const QByteArray statement = "SELECT " + QByteArray::number(number) + " AS it";
                QCOMPARE(value(statement.constData()).toInt(), number);
                QCOMPARE(db()->m_error(), QString());
            }
        }
    }

    // Releasing the connection with lookups kept closes it cleanly: no query is left on the
    // removed Qt connection, and the databases can be logged in to again at once.
    void releasingWithKeptLookups()
    {
        QCOMPARE(value("SELECT SalaryType AS it FROM t..Payroll WHERE id = 501"), QVariant("110"));
        QCOMPARE(value("SELECT COUNT(*) AS it FROM ty..TransPayroll").toInt(), 3);
        // Connection names are taken before release to show that the login owned exactly one Qt
        // connection.
        const QStringList before = QSqlDatabase::connectionNames();
        // Any warning fails the case, such as Qt's warning when a connection is removed while
        // queries still use it.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        m_connection.reset();
        QCOMPARE(QSqlDatabase::connectionNames().size(), before.size() - 1);

        // Changed behind the released login. The new login must read 114.
        m_backend.run({1001, 0}, {"UPDATE Payroll SET SalaryType = '114' WHERE id = 501"});
        m_connection = m_backend.login(1001, 2026);
        QVERIFY(m_connection);
        QCOMPARE(value("SELECT SalaryType AS it FROM t..Payroll WHERE id = 501"), QVariant("114"));
    }

private:
    using Database = KvorraLib::Database;

    // A GetSql on column "it" with an empty-text default, the form most cases use.
    QVariant value(const char *statement) const
    {
        QString strSql = QString::fromUtf8(statement);
        return db()->GetSql(strSql, QStringLiteral("it"), QString());
    }
    // Of a row's two message parts, the one this backend's engine gives.
    QString engineText(const QString &sqlite, const QString &server) const
    {
        // Picks the server part when the backend is a server, otherwise the SQLite part.
        return m_backend.isServer() ? server : sqlite;
    }
    void verifyError(const QString &part) const
    {
        // An empty part means the last call must have left no error.
        if (part.isEmpty())
            QCOMPARE(db()->m_error(), QString());
        else
            QVERIFY2(db()->m_error().contains(part), qPrintable(db()->m_error()));
    }
    // The engines hand back numbers in types of their own, so values compare as texts; a null
    // stays apart from an empty text.
    static void verifyValue(const QVariant &value, const QVariant &expected)
    {
        // Comparing as text makes 3 from one engine equal to 3 from another. The isNull check
        // keeps a null apart from an empty text.
        QCOMPARE(value.toString(), expected.toString());
        QCOMPARE(value.isNull(), expected.isNull());
    }
};
