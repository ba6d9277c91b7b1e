// Describing the source and target payroll settings while their ids are typed.
#pragma once

#include "dialog_cases.h"

namespace {

// Each of these three builds the exact text the dialog's lookup is expected to send, and the cases
// compare the traced statements against it word for word, so any change to the dialog's SQL
// wording must be made here too.
QString ExistenceQuery(int id)
{
    return QStringLiteral("SELECT id AS it FROM t..Payroll WHERE id = %1").arg(id);
}
QString PayrollTypeQuery(int id)
{
    return QStringLiteral("SELECT SalaryType AS it FROM t..Payroll WHERE id = %1").arg(id);
}
QString HourTypeQuery(int id)
{
    return QStringLiteral("SELECT ActivitiesRef AS it FROM t..Payroll WHERE id = %1").arg(id);
}

// Object names of one id box and the label that describes its id; the FROM and TO sides are run
// through the same steps.
struct Side
{
    const char *box;
    const char *description;
};
const Side Sides[] = {{"txtGrid_FROM", "lbl_FROM_Text"}, {"txtGRID_to", "lbl_TO_Text"}};

} // namespace

class TestLookup : public DialogCases
{
    Q_OBJECT

public:
    // Every case starts in the Connected state of DialogCases, so a typed id is looked up at once.
    explicit TestLookup(DialogBackend backend) : DialogCases(backend, CaseStart::Connected) {}

private slots:
    void typingDigitByDigit()
    {
        for (const Side &side : Sides) {
            m_fixture->trace.statements.clear();
            QLineEdit *box = m_fixture->driver().box(side.box);
            QTest::keyClick(box, Qt::Key_1);
            QTest::keyClick(box, Qt::Key_0);
            // Two digits ("10") send no statement and leave the label empty; only the third digit,
            // making 101, starts the lookup.
            QCOMPARE(m_fixture->trace.statements, QStringList());
            QCOMPARE(m_fixture->description(side.description), QString());
            QTest::keyClick(box, Qt::Key_1);
            QCOMPARE(m_fixture->trace.statements,
                     (QStringList{ExistenceQuery(101), PayrollTypeQuery(101)}));
            QCOMPARE(m_fixture->description(side.description),
                     QStringLiteral("Lønnsart 101 (Klient/system)"));
        }
    }

    void describe_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<QString>("description");
        // Rows 100 and 777 show that 100 sends nothing, and a missing id stops after the existence
        // query. Rows 500 and 501 show that the label shows SalaryType, not the id, and that the
        // hour-type query runs only for 501.
        QTest::newRow("100 is never looked up") << "100" << QStringList() << "";
        QTest::newRow("500 is a client or system setting")
            << "500" << QStringList{ExistenceQuery(500), PayrollTypeQuery(500)}
            << "Lønnsart 500 (Klient/system)";
        QTest::newRow("501 has an hour type")
            << "501" << QStringList{ExistenceQuery(501), PayrollTypeQuery(501), HourTypeQuery(501)}
            << "Lønnsart 510 (Timeart 7)";
        QTest::newRow("missing id") << "777" << QStringList{ExistenceQuery(777)} << "";
        // With a null SalaryType the label keeps its two spaces, "Lønnsart  (Klient/system)".
        QTest::newRow("null payroll type")
            << "450" << QStringList{ExistenceQuery(450), PayrollTypeQuery(450)}
            << "Lønnsart  (Klient/system)";
        // "150.5" is looked up as 150, as its queries show.
        QTest::newRow("fraction rounds to the id")
            << "150.5" << QStringList{ExistenceQuery(150), PayrollTypeQuery(150)}
            << "Lønnsart 120 (Klient/system)";
        // 4294967446 is 4294967296 + 150, so a value cut to 32 bits would look up 150; this row
        // expects no query at all.
        QTest::newRow("beyond 32 bits") << "4294967446" << QStringList() << "";
        // The third character is the letter O, not a zero.
        QTest::newRow("no number") << "15O" << QStringList() << "";
    }
    void describe()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, statements);
        QFETCH(QString, description);
        for (const Side &side : Sides) {
            // Pasting 600 first fills the label, so each row also checks that the old description
            // is replaced or cleared. The trace is cleared after it, so only the statements for
            // the row's text are compared.
            m_fixture->driver().paste(side.box, QStringLiteral("600"));
            QVERIFY(!m_fixture->description(side.description).isEmpty());
            m_fixture->trace.statements.clear();
            m_fixture->driver().paste(side.box, text);
            QCOMPARE(m_fixture->trace.statements, statements);
            QCOMPARE(m_fixture->description(side.description), description);
        }
    }

    void deletingTheLastDigit_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<QString>("description");
        QTest::newRow("shorter id described")
            << "1501" << QStringList{ExistenceQuery(150), PayrollTypeQuery(150)}
            << "Lønnsart 120 (Klient/system)";
        // "501" becomes "50", too short to look up, so no query runs and the label is cleared.
        QTest::newRow("shorter id too small") << "501" << QStringList() << "";
    }
    void deletingTheLastDigit()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, statements);
        QFETCH(QString, description);
        QLineEdit *box = m_fixture->driver().box("txtGrid_FROM");
        m_fixture->driver().paste("txtGrid_FROM", text);
        QVERIFY(!m_fixture->description("lbl_FROM_Text").isEmpty());
        m_fixture->trace.statements.clear();
        // Puts the cursor after the last character without selecting, so Backspace removes only
        // the last digit.
        box->end(false);
        QTest::keyClick(box, Qt::Key_Backspace);
        QCOMPARE(m_fixture->trace.statements, statements);
        QCOMPARE(m_fixture->description("lbl_FROM_Text"), description);
    }

    // A query that fails is not an unknown id: the label says so in red with the engine's
    // message, the flag stays false (the move is skipped), and the next change looks again.
    void failingQueryIsShownAsAFailure()
    {
        const auto client = ClientStore::Part::Client;
        // With Payroll renamed, every lookup fails at its existence query, so no SalaryType query
        // follows for either side.
        m_fixture->store().run(client, 1001, 2026, "ALTER TABLE Payroll RENAME TO PayrollAway");
        m_fixture->driver().paste("txtGrid_FROM", "150");
        m_fixture->driver().paste("txtGRID_to", "200");
        QCOMPARE(m_fixture->trace.statements,
                 (QStringList{ExistenceQuery(150), ExistenceQuery(200)}));
        for (const Side &side : Sides) {
            QLabel *label = m_fixture->driver().label(side.description);
            // The label may cut the message short with "…"; the tooltip holds all of it.
            QVERIFY2(label->toolTip().startsWith("Feil ved oppslag: "),
                     qPrintable(label->toolTip()));
            QVERIFY2(label->toolTip().contains("payroll", Qt::CaseInsensitive),
                     qPrintable(label->toolTip()));
            QVERIFY2(label->text() == label->toolTip() ||
                         (label->text().endsWith(u'…') &&
                          label->toolTip().startsWith(label->text().chopped(1))),
                     qPrintable(label->text()));
            QCOMPARE(label->palette().color(QPalette::WindowText), QColor(255, 0, 0));
        }
        m_fixture->trace.statements.clear();
        m_fixture->driver().click("cmdTransfer");
        // Neither side is described, so the transfer sends no statement and only reports both ids
        // in the status line.
        QCOMPARE(m_fixture->trace.statements, QStringList());
        QCOMPARE(
            m_fixture->driver().label("lblTransferStatus")->text(),
            QStringLiteral("\r\nIngen transaksjoner er flyttet: FRA gridcol 150 og TIL gridcol "
                           "200 er ikke beskrevet."));

        // The table is back. End, Backspace and 0 turn 150 into 15 and back into 150, and only
        // that change makes the FROM side look it up again.
        m_fixture->store().run(client, 1001, 2026, "ALTER TABLE PayrollAway RENAME TO Payroll");
        QTest::keyClick(m_fixture->driver().box("txtGrid_FROM"), Qt::Key_End);
        QTest::keyClick(m_fixture->driver().box("txtGrid_FROM"), Qt::Key_Backspace);
        QTest::keyClick(m_fixture->driver().box("txtGrid_FROM"), Qt::Key_0);
        QLabel *from = m_fixture->driver().label("lbl_FROM_Text");
        QCOMPARE(m_fixture->description("lbl_FROM_Text"),
                 QStringLiteral("Lønnsart 120 (Klient/system)"));
        // Blue for a description, as against the red used for a failure.
        QCOMPARE(from->palette().color(QPalette::WindowText), QColor(0, 0, 255));
        // The failure's tooltip is gone; the tooltip holds the description now.
        QCOMPARE(from->toolTip(), QStringLiteral("Lønnsart 120 (Klient/system)"));
        // A later connect looks the other side up again.
        m_fixture->driver().click("cmdConnect");
        m_fixture->driver().click("cmdConnect");
        // Only FROM was retyped, so the TO label still held the failure until the connect
        // described it again.
        QCOMPARE(m_fixture->description("lbl_TO_Text"),
                 QStringLiteral("Lønnsart 130 (Klient/system)"));
    }

    // After a connect both ids are described from the database now connected, not the old one.
    void reconnectDescribesFromTheNewClient()
    {
        m_fixture->driver().paste("txtGrid_FROM", "150");
        m_fixture->driver().paste("txtGRID_to", "200");
        m_fixture->driver().click("cmdConnect");
        QCOMPARE(m_fixture->description("lbl_FROM_Text"),
                 QStringLiteral("Lønnsart 120 (Klient/system)"));
        QCOMPARE(m_fixture->description("lbl_TO_Text"),
                 QStringLiteral("Lønnsart 130 (Klient/system)"));

        m_fixture->trace.statements.clear();
        m_fixture->driver().type("txtClientNumber", "2002");
        m_fixture->driver().click("cmdConnect");
        // The login gets the new client number with empty user name and password and the year
        // 2026.
        QCOMPARE(m_fixture->trace.logins.last(), (LoginCall{2002, "", "", 2026}));
        // Id 200 stops after its existence query, so it does not exist for client 2002, and its
        // label is cleared.
        QCOMPARE(m_fixture->trace.statements,
                 (QStringList{ExistenceQuery(150), PayrollTypeQuery(150), ExistenceQuery(200)}));
        // The same id 150 now has SalaryType 900, which shows that the lookup read the new
        // client's data.
        QCOMPARE(m_fixture->description("lbl_FROM_Text"),
                 QStringLiteral("Lønnsart 900 (Klient/system)"));
        QCOMPARE(m_fixture->description("lbl_TO_Text"), QString());
    }

private:
    // Clears the trace so that each case compares only the statements it caused itself.
    void startCase() override { m_fixture->trace.statements.clear(); }
    // Fails the case if any lookup put up a message box.
    void endCase() override { QVERIFY(m_fixture->boxes.asked.isEmpty()); }
};
