// SQLite files that are not as the dialog expects: locked past the busy wait while an id is
// typed, a Payroll table whose ids are stored as text, and a client file without Payroll.
#include "dialog_fixture.h"
#include "transfer_command.h"

#include <QCheckBox>
#include <QElapsedTimer>

namespace {

using Part = ClientStore::Part;
const QStringList SettingsBefore = {
    "50:050", "101:101", "150:120", "200:130", "450:", "500:500", "501:510", "600:610", "1501:151"};

} // namespace

class TestSqliteOddFiles : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_fixture = std::make_unique<DialogFixture>();
        m_fixture->createSampleClients();
    }
    void cleanup()
    {
        const bool answersUsed = m_fixture->boxes.allAnswersUsed();
        m_fixture.reset();
        QVERIFY(answersUsed);
    }

    // Another program holds the client file past the busy wait: the lookup is shown as failed,
    // not as an unknown id, and once the lock is gone the next keystroke describes the setting.
    void lockedWhileTyping()
    {
        m_fixture->openDialog();
        m_fixture->driver().connectTo(1001, 2026);
        auto holder = std::make_unique<SqliteFile>(clientFile());
        holder->run(QStringLiteral("BEGIN EXCLUSIVE"));
        QElapsedTimer clock;
        clock.start();
        m_fixture->driver().paste("txtGrid_FROM", "150");
        QVERIFY2(clock.elapsed() >= 4500, qPrintable(QString::number(clock.elapsed())));
        QLabel *label = m_fixture->driver().label("lbl_FROM_Text");
        QCOMPARE(m_fixture->description("lbl_FROM_Text"),
                 QStringLiteral("Feil ved oppslag: database is locked"));
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(255, 0, 0));

        holder->run(QStringLiteral("ROLLBACK"));
        holder.reset();
        QTest::keyClick(m_fixture->driver().box("txtGrid_FROM"), Qt::Key_Backspace);
        QTest::keyClick(m_fixture->driver().box("txtGrid_FROM"), Qt::Key_0);
        QCOMPARE(m_fixture->description("lbl_FROM_Text"),
                 QStringLiteral("Lønnsart 120 (Klient/system)"));
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    }

    // Ids stored as text match no number: the unused source 101 is unknown, and its delete
    // removes no row, which is a failure instead of a "slettet" line.
    void idsStoredAsText()
    {
        SqliteFile client(clientFile());
        for (const char *statement :
             {"ALTER TABLE Payroll RENAME TO PayrollOld",
              "CREATE TABLE Payroll (id, SalaryType TEXT, ActivitiesRef INTEGER, Description TEXT)",
              "INSERT INTO Payroll SELECT CAST(id AS TEXT), SalaryType, ActivitiesRef, Description"
              " FROM PayrollOld",
              "DROP TABLE PayrollOld"})
            client.run(QString::fromLatin1(statement));
        m_fixture->openDialog();
        m_fixture->driver().connectTo(1001, 2026);
        m_fixture->driver().paste("txtGrid_FROM", "101");
        m_fixture->driver().paste("txtGRID_to", "200");
        QCOMPARE(m_fixture->description("lbl_FROM_Text"), QString());
        m_fixture->driver().control<QCheckBox>("chkDelete")->setChecked(true);
        m_fixture->boxes.answerNext(MessageBoxes::Answer::Yes);
        m_fixture->boxes.answerNext(MessageBoxes::Answer::Ok);
        m_fixture->driver().click("cmdTransfer");

        const QString failure = "Fant ikke lønnsinnstilling 101, så ingenting er slettet.";
        QCOMPARE(m_fixture->boxes.asked.last().text, failure + "\n\n" + RolledBackText);
        QCOMPARE(m_fixture->driver().label("lblTransferStatus")->text(),
                 "\r\nIngen transaksjoner er flyttet: FRA gridcol 101 og TIL gridcol 200 er ikke "
                 "beskrevet.\r\nSletter lønnsinnstilling/gridcol 101\r\nFEIL - " +
                     failure + "\r\n" + RolledBackText);
        QCOMPARE(client.pairs("SELECT id, SalaryType FROM Payroll ORDER BY CAST(id AS INTEGER)"),
                 SettingsBefore);
        QCOMPARE(client.pairs("SELECT COUNT(*), typeof(id) FROM Payroll GROUP BY typeof(id)"),
                 QStringList{"9:text"});
    }

    void clientFileWithoutPayroll()
    {
        SqliteFile(clientFile()).run(QStringLiteral("DROP TABLE Payroll"));
        m_fixture->openDialog();
        m_fixture->boxes.answerNext(MessageBoxes::Answer::Ok);
        m_fixture->driver().tryConnect(1001, 2026);
        QCOMPARE(m_fixture->boxes.asked.last().text,
                 QStringLiteral("Databasen for klient 1001, år 2026 kan ikke brukes: tabellen "
                                "«Payroll» finnes ikke eller kan ikke leses (no such table: "
                                "client.Payroll)."));
        QCOMPARE(m_fixture->driver().label("lblDBstatus")->text(),
                 QStringLiteral("Ikke koblet til..."));
        QVERIFY(!m_fixture->driver().box("txtGrid_FROM")->isEnabled());
    }

private:
    QString clientFile() const
    {
        return static_cast<const SqliteClientStore &>(m_fixture->store())
            .file(Part::Client, 1001, 2026);
    }

    std::unique_ptr<DialogFixture> m_fixture;
};

QTEST_MAIN(TestSqliteOddFiles)
#include "test_sqlite_odd_files.moc"
