// The transfer on a PostgreSQL server that fails under it (locks held past the lock timeout, a
// statement timeout, the server stopped between the lookups and the transfer), and logins with a
// password on every path, whose password must show up nowhere. The server is a private one of
// this program's own, as the cases stop and reconfigure it.
#include "dialog_fixture.h"
#include "sample_rows.h"
#include "transfer_statements.h"

#include <QCheckBox>
#include <QDirIterator>
#include <QProcess>

namespace {

using Part = ClientStore::Part;

const QString MovePayroll = Sent::MovePayroll(150, 200);
const QString MoveInvoice = Sent::MoveInvoice(150, 200);
// Both settings looked up again before the move.
const QStringList Recheck = Sent::Lookups(150) + Sent::Lookups(200);
const QString StartLine = QStringLiteral("Starter overføring FRA gridcol 150 TIL 200");
const QString PayrollMovedLine = QStringLiteral("\r\n- Lønnstranser er oppdatert");

enum class Timeout { LockSetting, RoleStatementTimeout };
enum class LoginPath { Accepted, Refused, ServerDown };

// A password that no message has any other reason to hold.
const QString WrongPassword = QStringLiteral("Feil-S3cr3t;Kvorra}'{=");

// Every message Qt and the component's libraries give through Qt's logging, for the whole run.
QStringList &QtMessages()
{
    static QStringList messages;
    return messages;
}
QtMessageHandler PreviousHandler = nullptr;
void RecordMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    QtMessages().append(message);
    if (PreviousHandler)
        PreviousHandler(type, context, message);
}

// Every file below folder, as text.
QStringList FileTexts(const QString &folder)
{
    QStringList texts;
    QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly))
            texts.append(files.filePath() + u'\n' + QString::fromUtf8(file.readAll()));
    }
    return texts;
}

// The first text holding the secret, or a piece of it that an escaping for a connection
// string ("}" doubled) leaves whole; empty when none does.
QString Holding(const QStringList &texts, const QString &secret)
{
    QStringList pieces{secret};
    for (const QString &piece : secret.split(u'}'))
        if (piece.size() >= 5)
            pieces.append(piece);
    for (const QString &text : texts)
        for (const QString &piece : std::as_const(pieces))
            if (text.contains(piece))
                return text.left(300);
    return QString();
}

} // namespace

class TestServerFaults : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        PreviousHandler = qInstallMessageHandler(RecordMessage);
        QVERIFY(m_serverFolder.isValid());
        QCOMPARE(serverScript("start"), 0);
        qputenv("KVORRA_TEST_PG_ENV", QFile::encodeName(serverDirectory() + "/server.env"));
    }
    void cleanupTestCase()
    {
        serverScript("stop");
        qInstallMessageHandler(PreviousHandler);
    }
    void init()
    {
        // Made before the dialog's store, which then points the password file at the clerk's.
        m_server = std::make_unique<PgServerFixture>();
        m_fixture = std::make_unique<DialogFixture>(DialogBackend::Postgres);
        m_fixture->createSampleClients();
        m_fixture->openDialog();
        m_fixture->driver().connectTo(1001, 2026);
        m_fixture->driver().paste("txtGrid_FROM", "150");
        m_fixture->driver().paste("txtGRID_to", "200");
        m_fixture->driver().control<QCheckBox>("chkDelete")->setChecked(false);
        m_fixture->trace.statements.clear();
    }
    void cleanup()
    {
        QVERIFY(m_fixture->boxes.allAnswersUsed());
        m_fixture.reset();
        m_server.reset();
    }

    void timeoutDuringTheTransfer_data()
    {
        QTest::addColumn<int>("timeout");
        QTest::addColumn<QString>("heldTable");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<QString>("logBeforeFailure");
        QTest::addColumn<bool>("busy");
        QTest::newRow("lock timeout, payroll rows held")
            << int(Timeout::LockSetting) << "TransPayroll"
            << "lock timeout" << Recheck + QStringList{MovePayroll} << StartLine << true;
        QTest::newRow("lock timeout, invoice rows held")
            << int(Timeout::LockSetting) << "TransInvoice"
            << "lock timeout" << Recheck + QStringList{MovePayroll, MoveInvoice}
            << StartLine + PayrollMovedLine << true;
        QTest::newRow("statement timeout of the role")
            << int(Timeout::RoleStatementTimeout) << "TransPayroll"
            << "statement timeout" << Recheck + QStringList{MovePayroll} << StartLine << false;
    }
    void timeoutDuringTheTransfer()
    {
        QFETCH(int, timeout);
        QFETCH(QString, heldTable);
        QFETCH(QString, message);
        QFETCH(QStringList, statements);
        QFETCH(QString, logBeforeFailure);
        QFETCH(bool, busy);
        if (Timeout(timeout) == Timeout::LockSetting)
            PgServerFixture::componentSettings().setValue(KvorraLib::KvorraSettings::lockTimeoutKey,
                                                          1);
        else
            m_server->run({QStringLiteral("ALTER ROLE %1 SET statement_timeout = '1s'")
                               .arg(PgServerFixture::quoted(m_server->clerk()))});
        reconnect();

        const QString yearSchema = KvorraLib::PostgresDialect().yearName(1001, 2026);
        m_fixture->boxes.answerNext(MessageBoxes::Answer::Yes);
        m_fixture->boxes.answerNext(MessageBoxes::Answer::Ok);
        // Another administrator's unfinished work holds the rows of the source.
        m_server->whileLocked(QStringLiteral("SELECT id FROM %1.%2 WHERE GridColRef = 150"
                                             " FOR UPDATE")
                                  .arg(PgServerFixture::quoted(yearSchema), heldTable),
                              [this] { m_fixture->driver().click("cmdTransfer"); });

        // The confirmation's count goes first.
        QCOMPARE(m_fixture->trace.statements, Sent::CountReferences(150) + statements);
        QCOMPARE(m_fixture->boxes.asked.size(), 2);
        const QString shown =
            m_fixture->boxes.asked.at(1).text.section(QStringLiteral("\n\n"), 0, 0);
        QVERIFY2(shown.contains(message), qPrintable(shown));
        QCOMPARE(shown.startsWith(BusyStart), busy);
        QCOMPARE(m_fixture->boxes.asked.at(1).text, RolledBackBox(shown));
        QCOMPARE(transferLog(), logBeforeFailure + RolledBackLog(shown));
        // Rolled back: the payroll rows moved before the invoice update waited are back too.
        verifyRows(m_fixture->store(), PayrollRowsBefore, InvoiceRowsBefore, SettingsBefore);
    }

    // The server goes down after the lookups: beginning the transaction fails on the "FEIL - "
    // path before any change is sent, a new login is refused while it is down, and once it is
    // back the dialog connects and finishes.
    void serverStoppedBetweenLookupAndTransfer()
    {
        QCOMPARE(serverScript("pause"), 0);
        m_fixture->boxes.answerNext(MessageBoxes::Answer::Yes);
        m_fixture->boxes.answerNext(MessageBoxes::Answer::Ok);
        m_fixture->driver().click("cmdTransfer");
        const bool resumed = serverScript("resume") == 0;

        for (const QString &statement : std::as_const(m_fixture->trace.statements))
            QVERIFY2(statement.startsWith("SELECT "), qPrintable(statement));
        QCOMPARE(m_fixture->boxes.asked.size(), 2);
        const QString shown =
            m_fixture->boxes.asked.at(1).text.section(QStringLiteral("\n\n"), 0, 0);
        QVERIFY(!shown.isEmpty());
        QCOMPARE(transferLog(), StartLine + RolledBackLog(shown));
        QVERIFY(resumed);
        verifyRows(m_fixture->store(), PayrollRowsBefore, InvoiceRowsBefore, SettingsBefore);

        m_fixture->driver().click("cmdConnect");
        QCOMPARE(m_fixture->driver().button("cmdConnect")->text(), QStringLiteral("Koble til"));
        m_fixture->driver().click("cmdConnect");
        QCOMPARE(m_fixture->driver().label("lblDBstatus")->text(),
                 QStringLiteral("Koblet til database"));
        m_fixture->boxes.answerNext(MessageBoxes::Answer::Yes);
        m_fixture->driver().click("cmdTransfer");
        QVERIFY2(transferLog().endsWith("må slettes manuelt."), qPrintable(transferLog()));
        verifyRows(m_fixture->store(), PayrollRowsMoved, InvoiceRowsMoved, SettingsBefore);
    }

    void loginNeverRevealsThePassword_data()
    {
        QTest::addColumn<QString>(KvorraLib::KvorraSettings::driverKey);
        QTest::addColumn<int>("path");
        QTest::addColumn<QString>("password");
        for (const char *driver : {"QPSQL", "QODBC"}) {
            QTest::addRow("%s, accepted", driver)
                << driver << int(LoginPath::Accepted) << PgServerFixture::clerkPassword;
            QTest::addRow("%s, refused", driver)
                << driver << int(LoginPath::Refused) << WrongPassword;
            QTest::addRow("%s, server down", driver)
                << driver << int(LoginPath::ServerDown) << PgServerFixture::clerkPassword;
        }
        QTest::newRow("QSQLITE, accepted")
            << "QSQLITE" << int(LoginPath::Accepted) << PgServerFixture::clerkPassword;
        QTest::newRow("QSQLITE, refused")
            << "QSQLITE" << int(LoginPath::Refused) << PgServerFixture::clerkPassword;
    }
    void loginNeverRevealsThePassword()
    {
        QFETCH(QString, driver);
        QFETCH(int, path);
        QFETCH(QString, password);
        QTemporaryDir files;
        // Only the password handed to Loginn may let the clerk in.
        qputenv("PGPASSFILE", QFile::encodeName(files.filePath("none.pgpass")));
        pointSettings(driver, LoginPath(path), files.path());
        QtMessages().clear();

        QStringList texts;
        const std::unique_ptr<KvorraLib::LoginComponent> component = m_fixture->realKvorra();
        std::unique_ptr<KvorraLib::Connection> connection;
        const qint32 year =
            driver == QLatin1String("QSQLITE") && LoginPath(path) == LoginPath::Refused ? 1999
                                                                                        : 2026;
        const bool accepted =
            component->Loginn(1001, m_server->clerk(), password, connection, year);
        QCOMPARE(accepted, LoginPath(path) == LoginPath::Accepted);
        texts << component->m_error();
        if (connection) {
            // The failures of statements on the open connection are messages for the user too.
            QString failing = QStringLiteral("UPDATE ty..NoSuchTable SET GridColRef = 1");
            QVERIFY(!connection->db()->execute(failing));
            texts << connection->db()->m_error();
            QString lookup = QStringLiteral("SELECT NoSuchColumn AS it FROM t..Payroll");
            connection->db()->GetSql(lookup, QStringLiteral("it"), QString());
            texts << connection->db()->m_error();
            connection.reset();
        } else {
            QVERIFY(!component->m_error().isEmpty());
        }
        texts << QtMessages() << FileTexts(m_fixture->settingsFolder());
        const QString leak = Holding(texts, password);
        QVERIFY2(leak.isEmpty(), qPrintable(leak));
    }

    // The dialog's own texts, through a login whose password comes from the password file: a
    // failing statement, a server that goes down, and a login refused while it is down.
    void dialogNeverShowsThePassword()
    {
        m_fixture->store().refuse(Part::Year, 1001, 2026, "TransPayroll", "UPDATE",
                                  "Lønnstranser er låst");
        QtMessages().clear();
        QStringList shown;
        m_fixture->boxes.answerNext(MessageBoxes::Answer::Yes);
        m_fixture->boxes.answerNext(MessageBoxes::Answer::Ok);
        m_fixture->driver().click("cmdTransfer");
        shown << transferLog();
        QCOMPARE(serverScript("pause"), 0);
        m_fixture->boxes.answerNext(MessageBoxes::Answer::Yes);
        m_fixture->boxes.answerNext(MessageBoxes::Answer::Ok);
        m_fixture->driver().click("cmdTransfer");
        shown << transferLog();
        m_fixture->driver().click("cmdConnect");
        m_fixture->boxes.answerNext(MessageBoxes::Answer::Ok);
        m_fixture->driver().click("cmdConnect");
        shown << m_fixture->driver().label("lblDBstatus")->text();
        QCOMPARE(serverScript("resume"), 0);
        QVERIFY(m_fixture->dialog().close());

        QCOMPARE(m_fixture->boxes.asked.size(), 5);
        for (const MessageBoxes::Request &request : std::as_const(m_fixture->boxes.asked))
            shown << request.text << request.title;
        shown << QtMessages() << FileTexts(m_fixture->settingsFolder());
        const QString leak = Holding(shown, PgServerFixture::clerkPassword);
        QVERIFY2(leak.isEmpty(), qPrintable(leak));
    }

private:
    QString serverDirectory() const { return m_serverFolder.filePath("server"); }
    int serverScript(const char *action) const
    {
        return QProcess::execute(QStringLiteral("bash"),
                                 {QStringLiteral(PG_TEST_SERVER_SCRIPT),
                                  QString::fromLatin1(action), serverDirectory()});
    }

    void reconnect()
    {
        m_fixture->driver().click("cmdConnect");
        m_fixture->driver().click("cmdConnect");
        QCOMPARE(m_fixture->driver().label("lblDBstatus")->text(),
                 QStringLiteral("Koblet til database"));
        m_fixture->trace.statements.clear();
    }

    // The component's settings for a login on path through driver.
    void pointSettings(const QString &driver, LoginPath path, const QString &scratch) const
    {
        if (driver == QLatin1String("QSQLITE")) {
            KvorraLib::KvorraSettings settings;
            settings.clear();
            settings.setValue(KvorraLib::KvorraSettings::driverKey, driver);
            settings.setValue(KvorraLib::KvorraSettings::dataFolderKey, scratch);
            QString error;
            QVERIFY2(KvorraLib::createSqliteDatabase(
                         QDir(scratch).filePath(KvorraLib::sqliteClientFileName(1001)),
                         KvorraLib::clientSchemaStatements(), error),
                     qPrintable(error));
            QVERIFY2(KvorraLib::createSqliteDatabase(
                         QDir(scratch).filePath(KvorraLib::sqliteYearFileName(1001, 2026)),
                         KvorraLib::yearSchemaStatements(), error),
                     qPrintable(error));
            return;
        }
        m_server->pointSettingsAt(driver);
        // A socket folder that no server listens in.
        if (path == LoginPath::ServerDown)
            m_server->pointSettingsAtHost(driver, scratch);
    }

    QString transferLog() { return m_fixture->driver().label("lblTransferStatus")->text(); }

    QTemporaryDir m_serverFolder;
    std::unique_ptr<PgServerFixture> m_server;
    std::unique_ptr<DialogFixture> m_fixture;
};

QTEST_MAIN(TestServerFaults)
#include "test_server_faults.moc"
