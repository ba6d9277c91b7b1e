// The driver that tests, benchmarks, tools and child programs drive the dialog with: a paste is
// one change and typing one change per key, as the keystroke cases and benchmarks assume; a step
// that cannot be done is reported, never skipped in silence; and the programs' DrivenDialog throws
// with what the dialog told, so that a child program's failure names its cause.
#include "dialog_cases.h"
#include "driven_dialog.h"

#include <QSignalSpy>

#include <stdexcept>

namespace {

// The failure a step throws, or an empty text when it threw none.
QString FailureOf(const std::function<void()> &step)
{
    // Only std::runtime_error is caught; any other exception leaves the case itself.
    try {
        step();
    } catch (const std::runtime_error &failure) {
        return QString::fromStdString(failure.what());
    }
    return QString();
}

// Which path drivenDialogNamesWhatFailed takes; it is carried through the data table as an int.
enum class DrivenStep { RefusedLogin, NotDescribed, SameSetting, CompletedTransfer };

} // namespace

class TestDialogDriver : public DialogCases
{
    Q_OBJECT

public:
    // The backend is chosen by DIALOG_TEST_MAIN at the end of the file.
    explicit TestDialogDriver(DialogBackend backend)
        : DialogCases(backend, CaseStart::SampleClients)
    {
    }

private slots:
    void pasteIsOneChangeTypingOneChangePerKey_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<bool>("paste");
        QTest::addColumn<QStringList>("changes");
        // Each list holds the text of every textChanged signal. Typing over "600" first empties
        // the box, giving "", then "1", "15" and "150"; a paste gives only "150".
        QTest::newRow("paste into an empty box") << "" << true << QStringList{"150"};
        QTest::newRow("paste over a text") << "600" << true << QStringList{"150"};
        QTest::newRow("type into an empty box") << "" << false << QStringList{"1", "15", "150"};
        QTest::newRow("type over a text") << "600" << false << QStringList{"", "1", "15", "150"};
    }
    void pasteIsOneChangeTypingOneChangePerKey()
    {
        QFETCH(QString, before);
        QFETCH(bool, paste);
        QFETCH(QStringList, changes);
        m_fixture->openDialog();
        DialogDriver &driver = m_fixture->driver();
        driver.connectTo(1001, 2026);
        // The starting text is set before the spy exists, so its own change is not counted.
        driver.paste("txtGrid_FROM", before);
        QSignalSpy changed(driver.box("txtGrid_FROM"), &QLineEdit::textChanged);
        // Only the statements issued after this point are compared.
        const qsizetype statementsBefore = m_fixture->trace.statements.size();

        if (paste)
            driver.paste("txtGrid_FROM", QStringLiteral("150"));
        else
            driver.type("txtGrid_FROM", QStringLiteral("150"));

        QStringList seen;
        for (const QList<QVariant> &change : changed)
            seen.append(change.first().toString());
        QCOMPARE(seen, changes);
        // Typing's in-between texts "1" and "15" add no statements, so both ways of entering the
        // text end with the same two lookups of 150.
        QCOMPARE(m_fixture->trace.statements.mid(statementsBefore),
                 (QStringList{"SELECT id AS it FROM t..Payroll WHERE id = 150",
                              "SELECT SalaryType AS it FROM t..Payroll WHERE id = 150"}));
        QCOMPARE(m_fixture->description("lbl_FROM_Text"),
                 QStringLiteral("Lønnsart 120 (Klient/system)"));
    }

    // Each step reports what it could not do, and goes on only when the report returns.
    void failedStepsAreReported()
    {
        frmTransfer &dialog = m_fixture->openDialog();
        QStringList reported;
        // With a report callback the driver collects failures instead of throwing, and goes on
        // after each report returns.
        DialogDriver driver(dialog, [&](const QString &failure) { reported.append(failure); });

        QVERIFY(!driver.button("cmdNothing"));
        driver.click("cmdNothing");
        driver.type("txtNothing", QStringLiteral("1"));
        m_fixture->boxes.answerNext(MessageBoxes::Answer::Ok); // no client 4711
        driver.connectTo(4711, 2026);
        QVERIFY(!driver.isConnected());
        // cmdNothing is reported twice: once by button() above, which also returns null, and once
        // by click().
        QCOMPARE(reported,
                 (QStringList{"the dialog has no cmdNothing", "the dialog has no cmdNothing",
                              "the dialog has no txtNothing",
                              "the login to client 4711, year 2026 was refused"}));
    }

    void failedStepsThrowByDefault()
    {
        // Without a callback the first failed step throws. Describing before any login fails
        // because nothing can be described.
        DialogDriver driver(m_fixture->openDialog());
        QCOMPARE(FailureOf([&] { driver.click("cmdNothing"); }),
                 QStringLiteral("the dialog has no cmdNothing"));
        QCOMPARE(FailureOf([&] { driver.describe(150, 200); }),
                 QStringLiteral("setting 150 or 200 was not described"));
    }

    void drivenDialogNamesWhatFailed_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("failure");
        QTest::newRow("refused login")
            << int(DrivenStep::RefusedLogin) << "the login to client 4711, year 2026 was refused";
        QTest::newRow("setting not described")
            << int(DrivenStep::NotDescribed) << "setting 150 or 777 was not described";
        QTest::newRow("a setting onto itself")
            << int(DrivenStep::SameSetting)
            << "the transfer failed: Rema 1, Rema 2, Rema 3... Fortsett til 1000 og klikk ok.";
        QTest::newRow("completed transfer") << int(DrivenStep::CompletedTransfer) << "";
    }
    void drivenDialogNamesWhatFailed()
    {
        QFETCH(int, step);
        QFETCH(QString, failure);
        DrivenDialog driven(m_fixture->components, m_fixture->journalFolder());
        DialogDriver &driver = driven.driver();
        const QString thrown = FailureOf([&] {
            // Each path returns early so that the later steps do not run.
            if (DrivenStep(step) == DrivenStep::RefusedLogin) {
                driver.connectTo(4711, 2026);
                return;
            }
            driver.connectTo(1001, 2026);
            if (DrivenStep(step) == DrivenStep::NotDescribed) {
                driver.describe(150, 777);
                return;
            }
            // The same-setting case moves 150 onto 150; the completed case moves 150 to 200.
            driver.describe(150, DrivenStep(step) == DrivenStep::SameSetting ? 150 : 200);
            driven.transfer(false);
        });

        // An empty expected failure means nothing may be thrown; otherwise only the start is
        // compared, because the thrown text can carry more, such as a box's text.
        QVERIFY2(failure.isEmpty() ? thrown.isEmpty() : thrown.startsWith(failure),
                 qPrintable(thrown));
        // A refused login names what its box told.
        if (DrivenStep(step) == DrivenStep::RefusedLogin)
            QVERIFY2(thrown.contains(driven.shownBoxes().last()), qPrintable(thrown));
        // The log is read on every path, and only the completed transfer may show the completion
        // text.
        const QString log = driver.label("lblTransferStatus")->text();
        QCOMPARE(log.contains(QStringLiteral("Oppdatering fullført")), failure.isEmpty());
    }
};

DIALOG_TEST_MAIN(TestDialogDriver, DialogBackend::Sqlite)
#include "test_dialog_driver.moc"
