// The journal window offscreen, driven with the keyboard as an administrator would: open a
// folder, filter, search, select a transfer, copy it and export the rows shown.
#include "journal_window.h"
#include "written_journal.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>

namespace {

// Three transfers in two clients' files and one damaged line: client 1001's committed one
// (written through TransferJournal), client 2002's rolled-back one and its unfinished one.
void WriteSampleFolder(const QString &folder)
{
    // This committed transfer is the table's first row in the window test, so its start is newer
    // than the 2020 times below.
    TransferJournal journal(TransferJournalFile(folder, 1001, 2026));
    QString error;
    QVERIFY(journal.start(SampleStart(1001, 2026, 150, 200, false), error));
    journal.recordStatement({MoveSql("TransPayroll", 150, 200), 3, std::nullopt});
    journal.recordStatement({MoveSql("TransInvoice", 150, 200), 2, std::nullopt});
    journal.recordOutcome(Journal::Outcome::Done);
    QVERIFY(journal.end(error));

    TransferStart rolledBack = SampleStart(2002, 2026, 400, 500, false);
    rolledBack.transferId = QStringLiteral("rolled");
    TransferStart unfinished = SampleStart(2002, 2026, 500, 600, true);
    unfinished.transferId = QStringLiteral("unfinished");
    WriteFile(TransferJournalFile(folder, 2002, 2026),
              RolledBackLines(rolledBack, QStringLiteral("kari"),
                              QStringLiteral("2020-01-01T08:00:00.000Z"),
                              QStringLiteral("2020-01-01T08:00:01.000Z"), QStringLiteral("begin"),
                              QStringLiteral("FEIL - ingen tilgang")) +
                  "{ikke json\n" +
                  StartedLine(unfinished, QStringLiteral("2020-01-02T08:00:00.000Z"),
                              QStringLiteral("kari")));
}

// Started entries of count transfers in the shortest form the reader takes.
QByteArray ManyStartedLines(int count)
{
    // Each line differs only in its transfer id. With no end lines, every transfer is unfinished.
    QByteArray lines;
    for (int number = 0; number < count; ++number)
        lines += "{\"client\":1001,\"entry\":\"started\",\"from\":{\"id\":150},\"time\":"
                 "\"2026-03-02T09:14:05.120Z\",\"to\":{\"id\":200},\"transfer\":\"" +
                 QByteArray::number(number) + "\",\"user\":\"ola\",\"year\":2026}\n";
    return lines;
}

} // namespace

class TestJournalWindow : public QObject
{
    Q_OBJECT

private slots:
    // A fresh window for each test, so no filter, search or selection carries over.
    void init()
    {
        QVERIFY(m_folder.isValid());
        m_window = std::make_unique<JournalWindow>();
        // The lambdas read the members when they are called. A test that changes m_csvPath sends
        // its next export there, and Ctrl+O always opens m_folder.
        m_window->setChoosers([this](QWidget *) { return m_folder.path(); },
                              [](QWidget *) { return QString(); },
                              [this](QWidget *) { return m_csvPath; });
        m_window->show();
        m_window->activateWindow();
        // Key clicks go to the active window, so the test waits until this one is active before
        // any test sends keys.
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    }
    // Destroys the window after each test, so init can build the next one.
    void cleanup() { m_window.reset(); }

    // Runs once, before the first init, so the sample folder and the export path exist before any
    // window is made.
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        WriteSampleFolder(m_folder.path());
        m_csvPath = m_folder.filePath(QStringLiteral("utvalg.csv"));
    }

    void openFilterSelectExportByKeys()
    {
        QTest::keyClick(m_window.get(), Qt::Key_O, Qt::ControlModifier);
        // Reading runs without blocking the window, so the test polls until loading ends.
        QTRY_VERIFY(!m_window->isLoading());
        QTRY_VERIFY2(child<QLabel>("lblStatus")->text().contains(QStringLiteral(": 3 av 3")),
                     qPrintable(child<QLabel>("lblStatus")->text()));
        QAbstractItemModel *rows = table()->model();
        QCOMPARE(rows->rowCount(), 3);
        // Column 8 is the outcome. Newest first puts the committed 1001 transfer before the 2020
        // ones.
        QCOMPARE(cell(0, 8), QStringLiteral("Fullført"));
        QCOMPARE(cell(1, 8), QStringLiteral("UAVSLUTTET"));
        // Only the unfinished row gets a background colour.
        QVERIFY(rows->index(1, 0).data(Qt::BackgroundRole).isValid());
        QVERIFY(!rows->index(0, 0).data(Qt::BackgroundRole).isValid());
        const QString damaged = child<QPlainTextEdit>("txtDamaged")->toPlainText();
        // The damaged line is reported with its file name and line number.
        QVERIFY2(damaged.contains(QStringLiteral("transfers-client-2002-year-2026.jsonl, linje 3")),
                 qPrintable(damaged));
        QVERIFY(child<QLabel>("lblStatus")
                    ->text()
                    .endsWith(QStringLiteral("1 linjer kunne ikke leses: se listen nederst.")));
        QCOMPARE(m_window->windowTitle(), QStringLiteral("Overføringsjournal"));

        // Alt+L moves focus to the client field, where typing starts filtering at once.
        QTest::keyClick(m_window.get(), Qt::Key_L, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), child<QLineEdit>("txtClient"));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("2002"));
        // Client 2002 has the rolled-back and the unfinished transfer.
        QCOMPARE(rows->rowCount(), 2);
        QTest::keyClick(m_window.get(), Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(QApplication::focusWidget(), child<QLineEdit>("txtSearch"));
        // The search finds text in the failure message, leaving only the rolled-back transfer.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("ingen tilgang"));
        QCOMPARE(rows->rowCount(), 1);
        QVERIFY(child<QLabel>("lblStatus")->text().startsWith(QStringLiteral("1 av 3")));

        // Tab moves from the search to the table, and the details pane then shows the one
        // remaining row.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), table());
        const QString details = child<QPlainTextEdit>("txtDetails")->toPlainText();
        QVERIFY2(details.contains(QStringLiteral("Utfall: Rullet tilbake")), qPrintable(details));
        QVERIFY(details.contains(QStringLiteral("Feilet i steg: begin")));
        QVERIFY(details.contains(QStringLiteral("FEIL - ingen tilgang")));

        QTest::keyClick(table(), Qt::Key_C, Qt::ControlModifier);
        const QStringList copied = QApplication::clipboard()->text().split(u'\n');
        // Three parts: the titles, the one row, and what follows the final line break.
        QCOMPARE(copied.size(), 3);
        QVERIFY(copied.at(0).startsWith(QStringLiteral("Tid\tBruker og maskin")));
        QVERIFY2(copied.at(1).endsWith(QStringLiteral("\tRullet tilbake")), qPrintable(copied[1]));

        // A button's shortcut clicks it after its press has been shown.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_E, Qt::ControlModifier);
        QTRY_VERIFY(QFile::exists(m_csvPath));
        QFile csv(m_csvPath);
        QVERIFY2(csv.open(QIODevice::ReadOnly), qPrintable(child<QLabel>("lblStatus")->text()));
        const QList<QByteArray> lines = csv.readAll().split('\n');
        QCOMPARE(lines.size(), 3); // titles, the one transfer shown, and the end after the last
        // The file starts with the UTF-8 byte order mark, and its fields are separated by
        // semicolons.
        QVERIFY(lines.at(0).startsWith("\xEF\xBB\xBFTid;"));
        QVERIFY(lines.at(1).contains(";2002 / 2026;400 Lønnsart 400;500 Lønnsart 500;"));
        // Splitting on LF leaves the CR, so each exported line ends with CRLF.
        QVERIFY(lines.at(1).endsWith("Rullet tilbake\r"));
    }

    // A search typed before the folder is read again looks through the transfers read then.
    void searchSeesTheJournalReadAgain()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        TransferStart committed = SampleStart(1001, 2026, 150, 200, false);
        committed.transferId = QStringLiteral("first");
        WriteFile(TransferJournalFile(folder.path(), 1001, 2026),
                  StartedLine(committed, QStringLiteral("2020-01-01T08:00:00.000Z"),
                              QStringLiteral("ola")) +
                      EndedLine(CommittedEnd(committed.transferId, 3, 2),
                                QStringLiteral("2020-01-01T08:00:01.000Z")));
        // Opened directly, not through Ctrl+O, since this test uses its own folder.
        m_window->open(folder.path());
        QTRY_VERIFY(!m_window->isLoading());
        QTest::keyClick(m_window.get(), Qt::Key_F, Qt::ControlModifier);
        // No transfer read so far contains this text, so the table is empty.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("ingen plass"));
        QCOMPARE(table()->model()->rowCount(), 0);

        TransferStart later = SampleStart(2002, 2026, 400, 500, false);
        later.transferId = QStringLiteral("later");
        // A second file whose failure text contains the search, written after the first read.
        WriteFile(TransferJournalFile(folder.path(), 2002, 2026),
                  RolledBackLines(
                      later, QStringLiteral("kari"), QStringLiteral("2020-01-02T08:00:00.000Z"),
                      QStringLiteral("2020-01-02T08:00:01.000Z"), QStringLiteral("updatePayroll"),
                      QStringLiteral("FEIL - ingen plass på disken")));
        m_window->open(folder.path());
        QTRY_VERIFY(!m_window->isLoading());
        // The search typed before stays in force and now matches the newly read transfer.
        QTRY_COMPARE(table()->model()->rowCount(), 1);
        QCOMPARE(cell(0, 2), QStringLiteral("2002 / 2026"));
    }

    // The export writes on a thread of its own: the window shows its progress while it runs,
    // and its stop button leaves no file behind.
    void exportRunsBesideTheWindowAndStops()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        // Enough rows for the export to be seen while it is still running.
        WriteFile(TransferJournalFile(folder.path(), 1001, 2026), ManyStartedLines(200000));
        m_window->open(folder.path());
        QTRY_VERIFY_WITH_TIMEOUT(!m_window->isLoading(), 60000);
        QCOMPARE(table()->model()->rowCount(), 200000);
        const auto *bar = child<QProgressBar>("barExport");

        m_csvPath = folder.filePath(QStringLiteral("alle.csv"));
        child<QPushButton>("cmdExport")->click();
        // The click returns while the export is still running.
        QVERIFY(m_window->isExporting());
        QVERIFY(bar->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(
            child<QLabel>("lblStatus")->text().startsWith(QStringLiteral("Eksporterer: ")), 60000);
        QVERIFY(m_window->isExporting());
        // Midway, the bar has moved but not reached the row count.
        QVERIFY(bar->value() > 0 && bar->value() < 200000);
        QTRY_VERIFY_WITH_TIMEOUT(!m_window->isExporting(), 60000);
        QVERIFY(!bar->isVisible());
        QCOMPARE(child<QLabel>("lblStatus")->text(),
                 QStringLiteral("200000 overføringer eksportert til «%1».")
                     .arg(QDir::toNativeSeparators(m_csvPath)));
        QFile written(m_csvPath);
        QVERIFY(written.open(QIODevice::ReadOnly));
        // One line for the titles plus one for each of the 200000 transfers.
        QCOMPARE(written.readAll().count('\n'), 200001);

        m_csvPath = folder.filePath(QStringLiteral("stoppet.csv"));
        child<QPushButton>("cmdExport")->click();
        QVERIFY(m_window->isExporting());
        // Stopped right after starting, before the export can finish.
        child<QPushButton>("cmdStopExport")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!m_window->isExporting(), 60000);
        QCOMPARE(child<QLabel>("lblStatus")->text(),
                 QStringLiteral("Eksporten er stoppet; «%1» er ikke skrevet.")
                     .arg(QDir::toNativeSeparators(m_csvPath)));
        QVERIFY(!QFile::exists(m_csvPath));
        // Only the journal and alle.csv are left. The stopped export left no file of any name.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files).size(), 2);
        // Puts back the path the other tests export to.
        m_csvPath = m_folder.filePath(QStringLiteral("utvalg.csv"));
    }

    void missingFolderSaysSo()
    {
        // Opens a path that does not exist under the sample folder.
        m_window->open(m_folder.filePath(QStringLiteral("ikke-her")));
        QTRY_VERIFY(!m_window->isLoading());
        QVERIFY(child<QLabel>("lblStatus")->text().endsWith(QStringLiteral("finnes ikke.")));
        QCOMPARE(table()->model()->rowCount(), 0);
    }

    // Opening another folder while one is read gives the first up: only the last one shows.
    void theLastOpenedPathWins()
    {
        // The first path is still being read when the second open starts.
        m_window->open(m_folder.filePath(QStringLiteral("ikke-her")));
        m_window->open(m_folder.path());
        QTRY_VERIFY(!m_window->isLoading());
        // Gives a result from the first open time to arrive, so that a stale one would replace the
        // table before the checks.
        QTest::qWait(50); // a stale result would arrive after the last one
        QCOMPARE(table()->model()->rowCount(), 3);
        QVERIFY(!child<QLabel>("lblStatus")->text().contains(QStringLiteral("finnes ikke")));
    }

    // Each field's object name and the accessible name it is expected to carry.
    void fieldsAreNamedByTheirCaptions_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("name");
        QTest::newRow("client") << "txtClient"
                                << "Klient";
        QTest::newRow("year") << "txtYear"
                              << "År";
        QTest::newRow("setting") << "txtSetting"
                                 << "Gridcol (FRA eller TIL)";
        QTest::newRow("user") << "txtUser"
                              << "Bruker";
        QTest::newRow("from") << "txtFromDate"
                              << "Fra dato";
        QTest::newRow("to") << "txtToDate"
                            << "Til dato";
        QTest::newRow("outcome") << "cboOutcome"
                                 << "Utfall";
        QTest::newRow("search") << "txtSearch"
                                << "Søk";
        QTest::newRow("table") << "tblTransfers"
                               << "Overføringer";
    }
    void fieldsAreNamedByTheirCaptions()
    {
        QFETCH(QString, field);
        const QWidget *widget = m_window->findChild<QWidget *>(field);
        QVERIFY(widget);
        // Compares the accessible name only, not the visible label.
        QTEST(widget->accessibleName(), "name");
    }

private:
    // qFatal ends the whole run because QVERIFY cannot be used in a function that returns a value.
    // A misnamed widget then stops everything at once instead of failing as a null pointer later.
    template <typename T> T *child(const char *name)
    {
        T *widget = m_window->findChild<T *>(QLatin1String(name));
        if (!widget)
            qFatal("no widget %s", name);
        return widget;
    }
    QTableView *table() { return child<QTableView>("tblTransfers"); }
    QString cell(int row, int column)
    {
        // Display text of one cell, read through the table's model.
        return table()->model()->index(row, column).data().toString();
    }

    QTemporaryDir m_folder;
    QString m_csvPath;
    // Held by pointer so init and cleanup can create and destroy a window for each test.
    std::unique_ptr<JournalWindow> m_window;
};

// The window and the clipboard need a full QApplication.
QTEST_MAIN(TestJournalWindow)
#include "test_journal_window.moc"
