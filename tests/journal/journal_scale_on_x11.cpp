// The journal window at the screen scale it runs under (CTest runs it under Xvfb with a window
// manager at QT_SCALE_FACTOR 1, 1.5 and 2, on a screen of 1366x768 logical pixels at each): the
// window fits the screen, no caption, column title or cell is cut, and no control lies over
// another. The window is also saved as a PNG in the working folder.
#include "control_text_fit.h"
#include "journal_window.h"
#include "written_journal.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>

namespace {

// The journal of a busy day written by the transfer library's writer: a committed move with its
// delete and long descriptions, a rolled-back one, a refused one and an unfinished one.
void WriteDay(const QString &folder)
{
    TransferJournal journal(TransferJournalFile(folder, 1001, 2026));
    QString error;
    TransferStart committed = SampleStart(1001, 2026, 150, 200, true);
    committed.from.description = QStringLiteral("Lønnsart 110 Fastlønn (Klient/system)");
    committed.to.description = QStringLiteral("Lønnsart 130 Fastlønn, ny sats (Klient/system)");
    QVERIFY(journal.start(committed, error));
    journal.recordStatement({MoveSql("TransPayroll", 150, 200), 101725, std::nullopt});
    journal.recordStatement({MoveSql("TransInvoice", 150, 200), 394, std::nullopt});
    journal.recordStatement({DeleteSql(150), 1, std::nullopt});
    journal.recordOutcome(Journal::Outcome::Done);
    QVERIFY(journal.end(error));

    TransferStart rolledBack = SampleStart(2147483647, 2026, 400, 500, false);
    rolledBack.transferId = QStringLiteral("rolled");
    TransferStart refused = SampleStart(2147483647, 2026, 500, 600, true);
    refused.transferId = QStringLiteral("refused");
    TransferStart unfinished = SampleStart(2147483647, 2026, 600, 700, true);
    unfinished.transferId = QStringLiteral("unfinished");
    const QString user = QStringLiteral("kari.nordmann");
    WriteFile(TransferJournalFile(folder, 2147483647, 2026),
              RolledBackLines(rolledBack, user, QStringLiteral("2026-01-05T08:00:00.000Z"),
                              QStringLiteral("2026-01-05T08:00:05.000Z"), QStringLiteral("begin"),
                              QStringLiteral("FEIL - Et annet program arbeider med klientens "
                                             "data akkurat nå, så overføringen kunne ikke vente "
                                             "lenger.")) +
                  RolledBackLines(refused, user, QStringLiteral("2026-01-06T08:00:00.000Z"),
                                  QStringLiteral("2026-01-06T08:00:01.000Z"),
                                  QStringLiteral("deleteGuard"),
                                  QStringLiteral("FEIL - Lønnsart 500 brukes fortsatt i 2025.")) +
                  StartedLine(unfinished, QStringLiteral("2026-01-07T08:00:00.000Z"), user));
}

qreal RequestedScale()
{
    bool ok = false;
    const qreal scale = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&ok);
    return ok ? scale : 1.0;
}

} // namespace

class TestJournalScale : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        WriteDay(m_folder.path());
        m_window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m_window));
        m_window.open(m_folder.path());
        QTRY_VERIFY(!m_window.isLoading());
        QCOMPARE(table()->model()->rowCount(), 4);
        table()->setFocus();
        table()->selectRow(0);
        QTRY_VERIFY(!details()->toPlainText().isEmpty());
        QVERIFY(m_window.grab().save(
            QStringLiteral("journal-scale-%1.png").arg(m_window.devicePixelRatioF()), "PNG"));
    }

    void runsAtTheRequestedScale() { QCOMPARE(m_window.devicePixelRatioF(), RequestedScale()); }

    // The window with its title bar inside the screen's room for windows, as it first opens.
    void windowFitsTheScreen()
    {
        const QRect available = m_window.screen()->availableGeometry();
        QTRY_VERIFY2(available.contains(m_window.frameGeometry()),
                     qPrintable(QStringLiteral("frame %1,%2 %3x%4 on a screen of %5x%6")
                                    .arg(m_window.frameGeometry().x())
                                    .arg(m_window.frameGeometry().y())
                                    .arg(m_window.frameGeometry().width())
                                    .arg(m_window.frameGeometry().height())
                                    .arg(available.width())
                                    .arg(available.height())));
    }

    void noCaptionIsCut()
    {
        int checked = 0;
        for (QWidget *control : m_window.findChildren<QWidget *>()) {
            if (!control->isVisible() || !control->property("text").isValid() ||
                qobject_cast<QPlainTextEdit *>(control))
                continue;
            const QString cut = TextCut(control);
            QVERIFY2(cut.isEmpty(), qPrintable(cut));
            ++checked;
        }
        QVERIFY(checked > 0);
    }

    // Every column as wide as its title and its widest cell need, and every row as high as its
    // cells (the unfinished transfer's in bold).
    void noColumnOrRowIsCut()
    {
        QAbstractItemView *view = table();
        QHeaderView *header = table()->horizontalHeader();
        for (int column = 0; column < header->count(); ++column) {
            const QString title = table()->model()->headerData(column, Qt::Horizontal).toString();
            QVERIFY2(header->sectionSize(column) >= header->sectionSizeHint(column),
                     qPrintable(QStringLiteral("title %1: %2 < %3")
                                    .arg(title)
                                    .arg(header->sectionSize(column))
                                    .arg(header->sectionSizeHint(column))));
            QVERIFY2(table()->columnWidth(column) >= view->sizeHintForColumn(column),
                     qPrintable(QStringLiteral("cells of %1: %2 < %3")
                                    .arg(title)
                                    .arg(table()->columnWidth(column))
                                    .arg(view->sizeHintForColumn(column))));
        }
        for (int row = 0; row < table()->model()->rowCount(); ++row)
            QVERIFY2(table()->rowHeight(row) >= view->sizeHintForRow(row),
                     qPrintable(QString::number(row)));
    }

    // The details wrap at the box's width, so no line runs out of sight to the side.
    void detailsShowWholeLines()
    {
        QVERIFY(details()->toPlainText().contains(QStringLiteral("DELETE FROM t..Payroll")));
        QCOMPARE(details()->horizontalScrollBar()->maximum(), 0);
    }

    // Controls of one parent that are shown side by side never share a pixel.
    void noControlsOverlap()
    {
        QList<QWidget *> parents = m_window.findChildren<QWidget *>();
        parents.append(&m_window);
        for (QWidget *parent : parents) {
            QList<QWidget *> shown;
            for (QWidget *child : parent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
                if (child->isVisible() && !child->isWindow())
                    shown.append(child);
            if (parent->inherits("QAbstractScrollArea") || parent->inherits("QComboBox"))
                continue; // their viewports and scroll bars are laid out by the style
            for (qsizetype a = 0; a < shown.size(); ++a)
                for (qsizetype b = a + 1; b < shown.size(); ++b)
                    QVERIFY2(!shown[a]->geometry().intersects(shown[b]->geometry()),
                             qPrintable(shown[a]->objectName() + QStringLiteral(" over ") +
                                        shown[b]->objectName() + QStringLiteral(" in ") +
                                        parent->metaObject()->className()));
        }
    }

private:
    QTableView *table() { return m_window.findChild<QTableView *>(QStringLiteral("tblTransfers")); }
    QPlainTextEdit *details()
    {
        return m_window.findChild<QPlainTextEdit *>(QStringLiteral("txtDetails"));
    }

    QTemporaryDir m_folder;
    JournalWindow m_window;
};

QTEST_MAIN(TestJournalScale)
#include "journal_scale_on_x11.moc"
