// The dialog's window, controls, start-up, unload and the two number boxes of the login.
#include "dialog_fixture.h"

#include <QFrame>
#include <QScreen>

namespace {

// Converts twips to pixels at the given logical DPI, where an inch is 1440 twips, and rounds to
// the nearest pixel: 1440 twips at 96 dpi gives 96, and 6450 twips gives 6450 × 96 / 1440 = 430.
int Pixels(int twips, qreal logicalDpi)
{
    return qRound(twips * logicalDpi / 1440.0);
}

// Left and width use the screen's horizontal DPI, top and height its vertical DPI, so the two axes
// can differ; at 96 dpi the twips rectangle {120, 120, 2055, 255} becomes (8, 8, 137, 17).
QRect PixelRect(const QScreen *screen, int left, int top, int width, int height)
{
    const qreal dpiX = screen->logicalDotsPerInchX();
    const qreal dpiY = screen->logicalDotsPerInchY();
    return QRect(Pixels(left, dpiX), Pixels(top, dpiY), Pixels(width, dpiX), Pixels(height, dpiY));
}

using Sub_mini::ProgramSettings;
using Edge = ProgramSettings::PlacementEdge;

} // namespace

// Each slot gets a fresh fixture from init, so no dialog, scripted answer or trace carries over
// from one test into the next.
class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_fixture = std::make_unique<DialogFixture>(); }
    void cleanup()
    {
        // Every answer queued with answerNext must have been taken by a message box; a leftover
        // answer means the test expected a box that never came.
        QVERIFY(m_fixture->boxes.allAnswersUsed());
        m_fixture.reset();
        // numberRule changes the default locale, and without this reset the next test would parse
        // numbers with that locale.
        QLocale::setDefault(QLocale::c());
    }

    void window()
    {
        frmTransfer &dialog = m_fixture->openDialog();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Overføring av lønnsinnstilling"));
        // The dialog's client area is 6450 × 4950 twips, 430 × 330 pixels at 96 dpi; equal minimum
        // and maximum sizes mean the user cannot resize it.
        const QRect client = PixelRect(dialog.screen(), 0, 0, 6450, 4950);
        QCOMPARE(dialog.size(), client.size());
        QCOMPARE(dialog.minimumSize(), client.size());
        QCOMPARE(dialog.maximumSize(), client.size());
        // Only the close button may be offered; minimize and maximize hints must both be off.
        const Qt::WindowFlags flags = dialog.windowFlags();
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(!dialog.windowIcon().pixmap(32, 32).isNull());
    }

    void controls_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QRect>("twips");
        // The row tag doubles as the object name that controls() looks up with findChild.
        auto row = [](const char *name, const char *kind, const QString &text, QRect twips) {
            QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(kind) << text
                                << twips;
        };
        row("lblClient", "QLabel", "Klientnr", {120, 120, 2055, 255});
        row("txtClientNumber", "QLineEdit", "", {2280, 120, 1455, 285});
        row("cmdConnect", "QPushButton", "Koble til", {3960, 240, 1455, 375});
        row("lblYear", "QLabel", "Årstall", {120, 480, 2055, 255});
        row("txtYear", "QLineEdit", "", {2280, 480, 1455, 285});
        row("lblStatusText", "QLabel", "Database:", {120, 960, 1095, 255});
        row("lblDBstatus", "QLabel", "", {1320, 960, 5055, 255});
        row("lblFrom", "QLabel", "FRA gridcol", {120, 1680, 2055, 255});
        row("txtGrid_FROM", "QLineEdit", "", {2280, 1680, 1455, 285});
        row("lbl_FROM_Text", "QLabel", "", {3840, 1680, 2535, 255});
        row("lblTo", "QLabel", "TIL gridcol", {120, 2040, 2055, 255});
        row("txtGRID_to", "QLineEdit", "", {2280, 2040, 1455, 285});
        row("lbl_TO_Text", "QLabel", "", {3840, 2040, 2535, 255});
        row("chkDelete", "QCheckBox", "Slett FRA gridcol etter overføring", {120, 2400, 3735, 255});
        row("cmdTransfer", "QPushButton", "Overfør", {2280, 2760, 1455, 375});
        row("lblheader", "QLabel", "Status for overføring", {120, 2880, 1575, 255});
        row("lblTransferStatus", "QLabel", "", {120, 3480, 6135, 1335});
    }
    void controls()
    {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(QRect, twips);
        frmTransfer &dialog = m_fixture->openDialog();
        // findChild searches the dialog's whole tree by object name, so the control may sit inside
        // any child widget.
        auto *control = dialog.findChild<QWidget *>(name);
        QVERIFY(control);
        // The class name is compared exactly, so a subclass of the expected kind fails the row.
        QCOMPARE(QString::fromLatin1(control->metaObject()->className()), kind);
        // Each listed kind has a "text" property; the line edits must start empty.
        QCOMPARE(control->property("text").toString(), text);
        QCOMPARE(control->geometry(),
                 PixelRect(dialog.screen(), twips.x(), twips.y(), twips.width(), twips.height()));
        // Only the horizontal part of the alignment is checked, and every line edit must be
        // right-aligned.
        if (auto *textBox = qobject_cast<QLineEdit *>(control))
            QCOMPARE(textBox->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        if (auto *label = qobject_cast<QLabel *>(control)) {
            QCOMPARE(label->textFormat(), Qt::PlainText);
            QCOMPARE(label->focusPolicy(), Qt::NoFocus);
        }
        // Neither default nor autoDefault may be set, so Return in a box clicks no button;
        // enterAndEscapeTriggerNothing depends on this.
        if (auto *button = qobject_cast<QPushButton *>(control))
            QVERIFY(!button->isDefault() && !button->autoDefault());
    }

    void descriptionLabelsAreBlue()
    {
        m_fixture->openDialog();
        for (const char *name : {"lbl_FROM_Text", "lbl_TO_Text"})
            QCOMPARE(m_fixture->driver().label(name)->palette().color(QPalette::WindowText),
                     QColor(0, 0, 255));
    }

    void lines()
    {
        frmTransfer &dialog = m_fixture->openDialog();
        // Two horizontal lines at tops of 1440 and 3240 twips, each running from 120 to 6300
        // twips, so 6180 twips or 412 pixels wide at 96 dpi; only x, y and width are compared.
        for (const auto &[name, top] : {std::pair{"Line2", 1440}, std::pair{"Line1", 3240}}) {
            auto *line = dialog.findChild<QFrame *>(QString::fromLatin1(name));
            QVERIFY2(line, name);
            QCOMPARE(line->frameShape(), QFrame::HLine);
            const QRect expected = PixelRect(dialog.screen(), 120, top, 6300 - 120, 0);
            QCOMPARE(line->x(), expected.x());
            QCOMPARE(line->y(), expected.y());
            QCOMPARE(line->width(), expected.width());
            QCOMPARE(line->focusPolicy(), Qt::NoFocus);
        }
    }

    // Walks the focus chain once round from txtClientNumber, keeping what Tab can reach.
    void tabOrder()
    {
        m_fixture->openDialog();
        QWidget *first = m_fixture->driver().box("txtClientNumber");
        QStringList order;
        QWidget *widget = first;
        // The walk stops on returning to the first box, or after 50 kept names if the chain never
        // comes back; widgets without Tab focus, such as labels and lines, are passed over but
        // still followed.
        do {
            if (widget->focusPolicy() & Qt::TabFocus)
                order.append(widget->objectName());
            widget = widget->nextInFocusChain();
        } while (widget != first && order.size() < 50);
        // chkDelete comes after cmdTransfer even though it sits above it on the form.
        QCOMPARE(order, (QStringList{"txtClientNumber", "txtYear", "cmdConnect", "txtGrid_FROM",
                                     "txtGRID_to", "cmdTransfer", "chkDelete"}));
    }

    void startUp()
    {
        ScriptedMessageBoxes &boxes = m_fixture->boxes;
        QList<bool> visibleAtBox;
        // The hook records whether the dialog was visible each time a box is asked, so the single
        // expected false shows the backup reminder comes before the dialog is shown.
        boxes.onAsk = [&](const MessageBoxes::Request &) {
            visibleAtBox.append(m_fixture->dialog().isVisible());
        };
        // loadDialog leaves the dialog hidden, which is why it is shown and waited for explicitly
        // below.
        frmTransfer &dialog = m_fixture->loadDialog();
        QCOMPARE(boxes.asked, (QList<MessageBoxes::Request>{
                                  {"Husk backup først!!!!!!", "HUSK HUSK HUSK",
                                   MessageBoxes::Icon::Information, MessageBoxes::Buttons::Ok}}));
        QCOMPARE(visibleAtBox, QList<bool>{false});
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));

        QVERIFY(m_fixture->driver().box("txtClientNumber")->isEnabled());
        QVERIFY(m_fixture->driver().box("txtYear")->isEnabled());
        QVERIFY(!m_fixture->driver().box("txtGrid_FROM")->isEnabled());
        QVERIFY(!m_fixture->driver().box("txtGRID_to")->isEnabled());
        QVERIFY(m_fixture->driver().button("cmdConnect")->isEnabled());
        QVERIFY(m_fixture->driver().button("cmdTransfer")->isEnabled());
        QCOMPARE(m_fixture->driver().button("cmdConnect")->text(), QStringLiteral("Koble til"));
        QCOMPARE(m_fixture->driver().label("lblTransferStatus")->text(), QString());
        QVERIFY(!m_fixture->driver().control<QCheckBox>("chkDelete")->isChecked());
        // After start-up the keyboard focus is in the client number box.
        QCOMPARE(m_fixture->dialog().focusWidget(), m_fixture->driver().box("txtClientNumber"));
    }

    // The reminder before the first show stands alone; a box of the shown dialog belongs to it.
    void boxesBelongToTheShownDialog()
    {
        frmTransfer &dialog = m_fixture->openDialog();
        // Logging in as client 4711 fails and raises one box, which this answer takes.
        m_fixture->boxes.answerNext(MessageBoxes::Answer::Ok); // no such client here
        m_fixture->driver().tryConnect(4711, 2026);
        // The reminder box has no owner because no dialog is shown yet; the failed-login box
        // belongs to the dialog.
        QCOMPARE(m_fixture->boxes.owners, (QList<QWidget *>{nullptr, &dialog}));
    }

    // Typed numbers that would make a login reach the component if a key triggered a button.
    void enterAndEscapeTriggerNothing()
    {
        frmTransfer &dialog = m_fixture->openDialog();
        m_fixture->driver().type("txtClientNumber", "4711");
        m_fixture->driver().type("txtYear", "2026");
        for (const char *name :
             {"txtClientNumber", "txtYear", "cmdConnect", "cmdTransfer", "chkDelete"}) {
            auto *widget = dialog.findChild<QWidget *>(QString::fromLatin1(name));
            widget->setFocus();
            // Escape could close the dialog and Return or Enter could click a button, so every key
            // is tried on every control before anything is checked.
            for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape})
                QTest::keyClick(widget, key);
        }
        QVERIFY(dialog.isVisible());
        // With both numbers typed, a triggered Connect would have recorded a login, asked a box or
        // set the status text.
        QVERIFY(m_fixture->trace.logins.isEmpty());
        QVERIFY(m_fixture->boxes.asked.isEmpty());
        QCOMPARE(m_fixture->driver().label("lblDBstatus")->text(), QString());
    }

    // The numbers reach the component as Loginn's arguments; 0 in either stops before it.
    void numberRule_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("clientText");
        QTest::addColumn<qint32>("clientNumber");
        const QString nb = QStringLiteral("nb_NO");
        const QString en = QStringLiteral("en_US");
        QTest::newRow("plain") << en << "1001" << 1001;
        QTest::newRow("blanks around") << en << " 1001 " << 1001;
        // Rounding is half to even in the current locale, so 12,5 gives 12 and 13,5 gives 14;
        // 2147483647.5 rounds up to the even 2147483648, which is past qint32, so the number
        // becomes 0.
        QTest::newRow("nb half to even down") << nb << "12,5" << 12;
        QTest::newRow("nb half to even up") << nb << "13,5" << 14;
        QTest::newRow("nb grouping") << nb << "1 001" << 1001;
        QTest::newRow("en decimal point") << en << "12.5" << 12;
        QTest::newRow("negative") << en << "-5" << -5;
        QTest::newRow("largest 32-bit") << en << "2147483647" << 2147483647;
        QTest::newRow("rounds past 32 bits") << en << "2147483647.5" << 0;
        QTest::newRow("beyond 32 bits") << en << "3000000000" << 0;
        QTest::newRow("below 32 bits") << en << "-2147483649" << 0;
        QTest::newRow("letters") << en << "12abc" << 0;
        QTest::newRow("lone sign") << en << "-" << 0;
    }
    void numberRule()
    {
        QFETCH(QString, locale);
        QFETCH(QString, clientText);
        QFETCH(qint32, clientNumber);
        // The locale decides the decimal and grouping signs, so "1 001" reads as 1001 only under
        // nb_NO.
        QLocale::setDefault(QLocale(locale));
        m_fixture->openDialog();
        m_fixture->driver().type("txtClientNumber", clientText);
        m_fixture->driver().type("txtYear", "2026");
        // Only a nonzero client reaches Loginn, whose failure for an unknown client asks one box;
        // queuing an answer for the 0 rows would leave it unused and fail cleanup.
        if (clientNumber != 0)
            m_fixture->boxes.answerNext(MessageBoxes::Answer::Ok); // no such client here
        m_fixture->driver().click("cmdConnect");
        // Each login call carries the client number, two empty strings and the year.
        const QList<LoginCall> expected =
            clientNumber == 0 ? QList<LoginCall>{}
                              : QList<LoginCall>{{clientNumber, QString(), QString(), 2026}};
        QCOMPARE(m_fixture->trace.logins, expected);
    }

    void everyKeystrokeUpdatesTheYear()
    {
        m_fixture->openDialog();
        m_fixture->driver().type("txtClientNumber", "7");
        QLineEdit *year = m_fixture->driver().box("txtYear");
        // The year is typed one digit at a time with a connect after each digit, so the three
        // logins show the year read as 1, 12 and 123.
        for (QChar digit : QStringLiteral("123")) {
            QTest::keyClicks(year, QString(digit));
            m_fixture->boxes.answerNext(MessageBoxes::Answer::Ok);
            m_fixture->driver().click("cmdConnect");
        }
        QCOMPARE(m_fixture->trace.logins,
                 (QList<LoginCall>{{7, "", "", 1}, {7, "", "", 12}, {7, "", "", 123}}));

        // Clearing the client number makes it 0 again: the next click stops before Loginn.
        m_fixture->driver().type("txtClientNumber", "");
        // The cleared client number reads as 0, so this click adds no login and the count stays at
        // 3.
        m_fixture->driver().click("cmdConnect");
        QCOMPARE(m_fixture->trace.logins.size(), 3);
    }

    void placementSurvivesARestart()
    {
        frmTransfer &dialog = m_fixture->openDialog();
        dialog.move(210, 150);
        const QRect frame = dialog.frameGeometry();
        // close() must succeed; the placement is then expected in the program settings.
        QVERIFY(dialog.close());
        {
            // Every placement edge must have a stored value, and a failure names the missing key.
            const ProgramSettings store(ApplicationTitle);
            for (const Edge edge : ProgramSettings::placementEdges)
                QVERIFY2(store.hasPlacement(edge),
                         ProgramSettings::placementKeys[std::size_t(edge)]);
        }
        // The reopened dialog's frame must start at the same top-left corner as before the close.
        QCOMPARE(m_fixture->openDialog().frameGeometry().topLeft(), frame.topLeft());
    }

    // A stored value that is no number must not keep the program from starting.
    void badStoredPlacementStillOpens()
    {
        {
            // A valid left edge and a top edge that is no number are stored side by side.
            ProgramSettings store(ApplicationTitle);
            store.setPlacement(Edge::Left, QStringLiteral("1440"));
            store.setPlacement(Edge::Top, QStringLiteral("abc"));
        }
        frmTransfer &dialog = m_fixture->openDialog();
        QVERIFY(dialog.isVisible());
        // The good left edge is still used, 1440 twips or 96 pixels at 96 dpi, even though the top
        // edge cannot be read.
        QCOMPARE(dialog.frameGeometry().left(),
                 Pixels(1440, dialog.screen()->logicalDotsPerInchX()));
        // The dialog opens in its unconnected state: the setting boxes are disabled and the button
        // offers to connect.
        QVERIFY(!m_fixture->driver().box("txtGrid_FROM")->isEnabled());
        QCOMPARE(m_fixture->driver().button("cmdConnect")->text(), QStringLiteral("Koble til"));
    }

private:
    // Created in init and destroyed in cleanup, so each slot has its own fixture.
    std::unique_ptr<DialogFixture> m_fixture;
};

QTEST_MAIN(TestStartup)
#include "test_startup.moc"
