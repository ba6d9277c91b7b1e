// The login component's cases, run on every backend: which databases a login opens, and how a
// login to databases that are missing or lack what the dialog uses is refused.
#pragma once

#include "login_cases.h"

#include <QRegularExpression>
#include <QSqlDatabase>

// The backend is handed to LoginCases, and the slots reach it as m_backend and through
// resetBackend, so each case below runs unchanged on SQLite files and on the server, one run per
// driver the backend lists.
class KvorraLoginCases : public LoginCases
{
    Q_OBJECT

public:
    explicit KvorraLoginCases(LoginBackend &backend) : LoginCases(backend) {}

private slots:
    // Client 1001 with two years and client 1002 with one, each telling its rows apart.
    void init()
    {
        // Qt Test calls init before every case function, so each case starts from emptied
        // databases and the same three clients rather than from what an earlier case dropped or
        // changed.
        resetBackend();
        m_backend.createClient(1001, 2026,
                               {"INSERT INTO Payroll VALUES (501, '110', 3, 'Timelønn 1001')"},
                               transactions(5));
        // Client 1001's settings already exist from the call above, so this call only adds year
        // 2025 with two transactions; that year still reads setting 501 from the shared settings,
        // which is why both years expect "Timelønn 1001".
        m_backend.createClient(1001, 2025, {}, transactions(2));
        m_backend.createClient(1002, 2026,
                               {"INSERT INTO Payroll VALUES (501, '220', 4, 'Timelønn 1002')"},
                               transactions(1));
    }

    // The two numbers choose the databases: each year of a client sees its own transactions and
    // the client's settings, and another client sees its own.
    void loginOpensTheClientsYear()
    {
        const auto year2026 = m_backend.login(1001, 2026);
        const auto year2025 = m_backend.login(1001, 2025);
        const auto other = m_backend.login(1002, 2026);
        // The three connections stay open together, so the counts below also show that open
        // connections to different databases do not mix their rows.
        QVERIFY(year2026 && year2025 && other);

        const QString count = QStringLiteral("SELECT COUNT(*) AS it FROM ty..TransPayroll");
        const QString description =
            QStringLiteral("SELECT Description AS it FROM t..Payroll WHERE id = 501");
        // The expected 5, 2 and 1 are the transactions(5), (2) and (1) that init gave each year;
        // value() hands them back as text.
        QCOMPARE(value(*year2026, count), QStringLiteral("5"));
        QCOMPARE(value(*year2025, count), QStringLiteral("2"));
        QCOMPARE(value(*other, count), QStringLiteral("1"));
        QCOMPARE(value(*year2026, description), QStringLiteral("Timelønn 1001"));
        QCOMPARE(value(*year2025, description), QStringLiteral("Timelønn 1001"));
        QCOMPARE(value(*other, description), QStringLiteral("Timelønn 1002"));
    }

    void refusedLogin_data()
    {
        QTest::addColumn<qint32>("clientNumber");
        QTest::addColumn<qint32>("year");
        // A statement run beside the component first on client 1001's settings ("drop" removes
        // them) or on its year 2026.
        QTest::addColumn<QString>("settingsChange");
        QTest::addColumn<QString>("yearChange");
        // The message must contain each part of the list that isServer picks; server rows name
        // databases in «» and stop before the engine's own wording, which differs between QPSQL
        // and QODBC.
        QTest::addColumn<QStringList>("sqliteParts");
        QTest::addColumn<QStringList>("serverParts");
        // Databases that exist, which the message must not name as missing (either engine's).
        QTest::addColumn<QStringList>("notNamed");

        // Neither client 1003's settings nor its year exist, so the message must name both.
        QTest::newRow("missing client")
            << 1003 << 2026 << ""
            << "" << QStringList{"klient 1003", "år 2026", "client-1003.sqlite"}
            << QStringList{"klient 1003", "år 2026", "«client_1003»", "«client_1003_2026»"}
            << QStringList{};
        // "drop" removes 1001's settings but keeps its 2026 year, so the message must name the
        // settings and must not name the year's database, which still exists.
        QTest::newRow("missing settings of a client with years")
            << 1001 << 2026 << "drop"
            << "" << QStringList{"klient 1001", "år 2026", "client-1001.sqlite"}
            << QStringList{"klient 1001", "år 2026", "«client_1001»"}
            << QStringList{"client-1001-year-2026.sqlite", "«client_1001_2026»"};
        QTest::newRow("missing year")
            << 1001 << 2027 << ""
            << "" << QStringList{"klient 1001", "år 2027", "client-1001-year-2027.sqlite"}
            << QStringList{"klient 1001", "år 2027", "«client_1001_2027»"}
            << QStringList{"client-1001.sqlite", "«client_1001»"};
        QTest::newRow("another client's year")
            << 1002 << 2025 << ""
            << "" << QStringList{"klient 1002", "år 2025", "client-1002-year-2025.sqlite"}
            << QStringList{"klient 1002", "år 2025", "«client_1002_2025»"}
            << QStringList{"client-1002.sqlite", "«client_1002»"};

        // The SQLite rows add the engine's error text and the closing ")." after these prefixes;
        // for example noTable.arg("Payroll") ends in "«Payroll» finnes ikke eller kan ikke leses
        // (".
        const QString refused = "Databasen for klient 1001, år 2026 kan ikke brukes: ";
        const QString noTable = refused + "tabellen «%1» finnes ikke eller kan ikke leses (";
        const QString noColumn = refused + "tabellen «%1» mangler kolonnen «%2» (";
        // The expected SQLite text names the settings table under schema "client" and the year's
        // tables under "main".
        QTest::newRow("settings without Payroll")
            << 1001 << 2026 << "DROP TABLE Payroll"
            << "" << QStringList{noTable.arg("Payroll") + "no such table: client.Payroll)."}
            << QStringList{noTable.arg("Payroll")} << QStringList{};
        QTest::newRow("Payroll without ActivitiesRef")
            << 1001 << 2026 << "ALTER TABLE Payroll DROP COLUMN ActivitiesRef"
            << ""
            << QStringList{noColumn.arg("Payroll", "ActivitiesRef") +
                           "no such column: ActivitiesRef)."}
            << QStringList{noColumn.arg("Payroll", "ActivitiesRef")} << QStringList{};
        QTest::newRow("year without TransInvoice")
            << 1001 << 2026 << ""
            << "DROP TABLE TransInvoice"
            << QStringList{noTable.arg("TransInvoice") + "no such table: main.TransInvoice)."}
            << QStringList{noTable.arg("TransInvoice")} << QStringList{};
        QTest::newRow("TransInvoice without GridColRef")
            << 1001 << 2026 << ""
            << "ALTER TABLE TransInvoice RENAME COLUMN GridColRef TO GridCol"
            << QStringList{noColumn.arg("TransInvoice", "GridColRef") +
                           "no such column: GridColRef)."}
            << QStringList{noColumn.arg("TransInvoice", "GridColRef")} << QStringList{};
    }

    // A refused login explains itself, hands back no connection, leaves no Qt SQL
    // connection behind and never creates or removes a database.
    void refusedLogin()
    {
        QFETCH(qint32, clientNumber);
        QFETCH(qint32, year);
        QFETCH(QString, settingsChange);
        QFETCH(QString, yearChange);
        QFETCH(QStringList, sqliteParts);
        QFETCH(QStringList, serverParts);
        QFETCH(QStringList, notNamed);
        // "drop" is a marker rather than SQL; any other non-empty text runs as SQL on 1001's
        // settings, scope year 0.
        if (settingsChange == QLatin1String("drop"))
            m_backend.dropClientSettings(1001);
        else if (!settingsChange.isEmpty())
            m_backend.run({1001, 0}, {settingsChange});
        if (!yearChange.isEmpty())
            m_backend.run({1001, 2026}, {yearChange});
        // The list is taken after the changes above, so the comparison at the end sees only what
        // the login itself created or removed.
        const QStringList databasesBefore = m_backend.databases();

        KvorraLib::Kvorra component;
        std::unique_ptr<KvorraLib::Connection> connection;
        QVERIFY(!component.Loginn(clientNumber, {}, m_backend.password(), connection, year));
        QVERIFY(!connection);
        const QString message = component.m_error();
        for (const QString &part : m_backend.isServer() ? serverParts : sqliteParts)
            QVERIFY2(message.contains(part), qPrintable(message));
        for (const QString &part : notNamed)
            QVERIFY2(!message.contains(part), qPrintable(message));
        // Skipped for an empty password, which every message contains, so the check could never
        // pass.
        if (!m_backend.password().isEmpty())
            QVERIFY2(!message.contains(m_backend.password()), qPrintable(message));
        QCOMPARE(m_backend.databases(), databasesBefore);
        // connectionNames is process-wide, so this fails if the refused login left any connection
        // it added registered.
        QVERIFY(QSqlDatabase::connectionNames().isEmpty());
    }

    // A refused login leaves the connection the caller holds as it was, and usable.
    void refusedLoginKeepsTheCallersConnection()
    {
        // Year 2027 is never created by init, so the login below is refused while this connection,
        // to an existing year, is live.
        std::unique_ptr<KvorraLib::Connection> connection = m_backend.login(1001, 2026);
        QVERIFY(connection);
        const KvorraLib::Connection *before = connection.get();

        KvorraLib::Kvorra component;
        QVERIFY(!component.Loginn(1001, {}, m_backend.password(), connection, 2027));
        // The same pointer shows Loginn neither reset nor replaced the caller's connection on
        // failure; the query then shows it still reads its 5 rows.
        QCOMPARE(connection.get(), before);
        QCOMPARE(value(*connection, QStringLiteral("SELECT COUNT(*) AS it FROM ty..TransPayroll")),
                 QStringLiteral("5"));
    }

    // Each connection has a Qt SQL connection of its own, removed without a warning
    // about queries still in use when the connection goes.
    void connectionsAreIndependentAndCleanedUp()
    {
        // Any warning at all now fails the case, including the one Qt prints when a connection is
        // removed while a query still uses it.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        auto first = m_backend.login(1002, 2026);
        auto second = m_backend.login(1002, 2026);
        QVERIFY(first && second);
        // Two logins to the same client and year must get two Qt SQL connections, not share one.
        QCOMPARE(QSqlDatabase::connectionNames().size(), 2);

        const QString count = QStringLiteral("SELECT COUNT(*) AS it FROM ty..TransPayroll");
        QCOMPARE(value(*first, count), QStringLiteral("1"));
        // Destroying the first connection must remove only its own Qt SQL connection, leaving one,
        // while the second still answers.
        first.reset();
        QCOMPARE(QSqlDatabase::connectionNames().size(), 1);
        QCOMPARE(value(*second, count), QStringLiteral("1"));
        second.reset();
        QVERIFY(QSqlDatabase::connectionNames().isEmpty());
    }

private:
    // The rows differ only in id, from 1 to count, so the row count is what tells the years apart.
    static QStringList transactions(int count)
    {
        QStringList rows;
        for (int id = 1; id <= count; ++id)
            rows << QStringLiteral("INSERT INTO TransPayroll VALUES (%1, 501, 7, "
                                   "'2026-01-31', 100)")
                        .arg(id);
        return rows;
    }
    // GetSql reads the column named "it", which is why every query here aliases its single column
    // AS it.
    static QString value(KvorraLib::Connection &connection, const QString &statement)
    {
        QString strSql = statement;
        return connection.db()->GetSql(strSql, QStringLiteral("it"), QString()).toString();
    }
};
