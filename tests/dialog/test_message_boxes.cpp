// The real message boxes (QtMessageBoxes), shown offscreen: what each box shows, which answer
// each key gives, who owns it, and a confirmation answered by Enter alone inside the dialog.
#include "dialog_fixture.h"
#include "key_pressing_boxes.h"
#include "transfer_statements.h"

#include <QKeySequence>
#include <QMessageBox>
#include <QWindow>

#include <algorithm>
#include <memory>

namespace {

using Icon = MessageBoxes::Icon;
using Buttons = MessageBoxes::Buttons;
using Answer = MessageBoxes::Answer;

// Markup that a box reading rich text would turn into bold.
const QString MarkupText = QStringLiteral("<b>FEIL</b> & <i>mer</i>");

// Gathers every button's text with its '&' accelerator marker kept, sorted so that the comparison
// does not depend on the order in which the platform's style lays the buttons out; for OK and
// Avbryt it gives {"&Avbryt", "&OK"} whichever comes first on screen.
QStringList buttonTexts(const QMessageBox &box)
{
    QStringList texts;
    for (const QAbstractButton *button : box.buttons())
        texts.append(button->text());
    std::sort(texts.begin(), texts.end());
    return texts;
}

} // namespace

// Each test builds a box through QtMessageBoxes::build, shows it with showActive and then inspects
// the QMessageBox that results; the box is held in a unique_ptr, so it is destroyed at the end of
// each test and no box carries over to the next.
class TestMessageBoxes : public QObject
{
    Q_OBJECT

private slots:
    // Must run before any box is built: the "no icon, no title" row expects an empty title to be
    // shown as this application name.
    void initTestCase() { QCoreApplication::setApplicationName(ApplicationTitle); }

    // The enums travel as ints in the test columns; defaultAnswer -1 stands for a request with no
    // default of its own.
    void builtBox_data()
    {
        QTest::addColumn<int>("icon");
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("defaultAnswer");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("qtIcon");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("defaultText");
        QTest::addColumn<QString>("shownTitle");
        const int none = -1;
        QTest::newRow("information, OK")
            << int(Icon::Information) << int(Buttons::Ok) << none << "HUSK HUSK HUSK"
            << int(QMessageBox::Information) << QStringList{"&OK"} << "&OK"
            << "HUSK HUSK HUSK";
        QTest::newRow("information, OK and Avbryt")
            << int(Icon::Information) << int(Buttons::OkCancel) << none << "Lønnsinnstilling id"
            << int(QMessageBox::Information) << QStringList{"&Avbryt", "&OK"} << "&OK"
            << "Lønnsinnstilling id";
        QTest::newRow("question, Ja and Nei, Nei the default")
            << int(Icon::Question) << int(Buttons::YesNo) << int(Answer::No)
            << "Vet du hva du gjør?" << int(QMessageBox::Question) << QStringList{"&Ja", "&Nei"}
            << "&Nei"
            << "Vet du hva du gjør?";
        // Without a default in the request, the expected default is "&Ja", the affirmative button,
        // rather than the safer "&Nei".
        QTest::newRow("question, Ja and Nei, no default")
            << int(Icon::Question) << int(Buttons::YesNo) << none << "Samme ID?"
            << int(QMessageBox::Question) << QStringList{"&Ja", "&Nei"} << "&Ja"
            << "Samme ID?";
        // An empty title is expected to fall back to ApplicationTitle, which initTestCase set.
        QTest::newRow("no icon, no title")
            << int(Icon::None) << int(Buttons::Ok) << none << "" << int(QMessageBox::NoIcon)
            << QStringList{"&OK"} << "&OK" << ApplicationTitle;
    }
    void builtBox()
    {
        QFETCH(int, icon);
        QFETCH(int, buttons);
        QFETCH(int, defaultAnswer);
        QFETCH(QString, title);
        QFETCH(int, qtIcon);
        QFETCH(QStringList, texts);
        QFETCH(QString, defaultText);
        QFETCH(QString, shownTitle);
        // MarkupText is the box's text here, so the label checks below can prove that it is not
        // read as rich text.
        MessageBoxes::Request request{MarkupText, title, Icon(icon), Buttons(buttons)};
        // Only a non-negative column value sets a default; -1 leaves the request's own default in
        // place.
        if (defaultAnswer >= 0)
            request.defaultAnswer = Answer(defaultAnswer);
        const std::unique_ptr<QMessageBox> box = QtMessageBoxes::build(request, nullptr);
        QVERIFY(showActive(*box));

        QCOMPARE(int(box->icon()), qtIcon);
        QCOMPARE(box->windowTitle(), shownTitle);
        QCOMPARE(buttonTexts(*box), texts);
        QVERIFY(box->defaultButton());
        QCOMPARE(box->defaultButton()->text(), defaultText);
        // The default button must also hold the focus, so that Enter and Space act on it without a
        // click.
        QCOMPARE(box->focusWidget(), box->defaultButton());
        // Shown as written, never as markup.
        auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        QVERIFY(label);
        QCOMPARE(label->text(), MarkupText);
        QCOMPARE(label->textFormat(), Qt::PlainText);
    }

    // The informative text shows below the text, as written too; a box without one has none.
    void informativeText()
    {
        // The sixth field is the informative text, again markup, to check that it too is shown as
        // written.
        MessageBoxes::Request request{"Er du HELT sikker? 100%?",
                                      "Vet du hva du gjør?",
                                      Icon::Question,
                                      Buttons::YesNo,
                                      Answer::No,
                                      MarkupText};
        const std::unique_ptr<QMessageBox> box = QtMessageBoxes::build(request, nullptr);
        QVERIFY(showActive(*box));
        auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel"));
        QVERIFY(label);
        QVERIFY(label->isVisible());
        QCOMPARE(label->text(), MarkupText);
        QCOMPARE(label->textFormat(), Qt::PlainText);

        // The same request is built again without the informative text.
        request.informativeText.clear();
        const std::unique_ptr<QMessageBox> plain = QtMessageBoxes::build(request, nullptr);
        QVERIFY(showActive(*plain));
        const auto *none = plain->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel"));
        // Qt may either not create the informative label at all or create it hidden, so both are
        // accepted.
        QVERIFY(!none || !none->isVisible());
    }

    // "close" is the window's close box; accelerators are the underlined letters.
    void answers_data()
    {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("defaultAnswer");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("answer");
        // -1 again means no default answer in the request.
        const int none = -1;
        const int ok = int(Buttons::Ok);
        const int okCancel = int(Buttons::OkCancel);
        const int yesNo = int(Buttons::YesNo);
        const int no = int(Answer::No);
        QTest::newRow("OK: Enter") << ok << none << "Return" << int(Answer::Ok);
        // A box with OK alone has no Cancel, yet Escape and the close box still answer it, and the
        // answer is Ok.
        QTest::newRow("OK: Escape") << ok << none << "Esc" << int(Answer::Ok);
        QTest::newRow("OK: close box") << ok << none << "close" << int(Answer::Ok);
        QTest::newRow("OK: Alt+O") << ok << none << "Alt+O" << int(Answer::Ok);
        QTest::newRow("OK/Avbryt: Enter") << okCancel << none << "Return" << int(Answer::Ok);
        QTest::newRow("OK/Avbryt: keypad Enter") << okCancel << none << "Enter" << int(Answer::Ok);
        QTest::newRow("OK/Avbryt: Escape") << okCancel << none << "Esc" << int(Answer::Cancel);
        QTest::newRow("OK/Avbryt: close box") << okCancel << none << "close" << int(Answer::Cancel);
        QTest::newRow("OK/Avbryt: Alt+A") << okCancel << none << "Alt+A" << int(Answer::Cancel);
        QTest::newRow("OK/Avbryt: Alt+O") << okCancel << none << "Alt+O" << int(Answer::Ok);
        // With Nei as the default, Enter, keypad Enter and Space all give No; only Alt+J gives
        // Yes.
        QTest::newRow("Ja/Nei default Nei: Enter") << yesNo << no << "Return" << int(Answer::No);
        QTest::newRow("Ja/Nei default Nei: keypad Enter")
            << yesNo << no << "Enter" << int(Answer::No);
        QTest::newRow("Ja/Nei default Nei: Space") << yesNo << no << "Space" << int(Answer::No);
        QTest::newRow("Ja/Nei default Nei: Escape") << yesNo << no << "Esc" << int(Answer::No);
        QTest::newRow("Ja/Nei default Nei: close box") << yesNo << no << "close" << int(Answer::No);
        QTest::newRow("Ja/Nei default Nei: Alt+J") << yesNo << no << "Alt+J" << int(Answer::Yes);
        QTest::newRow("Ja/Nei default Nei: Alt+N") << yesNo << no << "Alt+N" << int(Answer::No);
        // Without a default, Enter gives Yes, while Escape still gives No because the buttons hold
        // no Cancel.
        QTest::newRow("Ja/Nei: Enter") << yesNo << none << "Return" << int(Answer::Yes);
        QTest::newRow("Ja/Nei: Escape") << yesNo << none << "Esc" << int(Answer::No);
    }
    void answers()
    {
        QFETCH(int, buttons);
        QFETCH(int, defaultAnswer);
        QFETCH(QString, keys);
        QFETCH(int, answer);
        MessageBoxes::Request request{QStringLiteral("Tekst"), QStringLiteral("Tittel"),
                                      Icon::Question, Buttons(buttons)};
        if (defaultAnswer >= 0)
            request.defaultAnswer = Answer(defaultAnswer);
        const std::unique_ptr<QMessageBox> box = QtMessageBoxes::build(request, nullptr);
        QVERIFY(showActive(*box));
        press(*box, keys);
        // An accelerator clicks its button a moment later, as a visible press.
        QTRY_VERIFY2(!box->isVisible(), "the box was not answered");
        // answerOf turns the button that closed the box back into an Answer, given the button set
        // the box was built with.
        QCOMPARE(int(QtMessageBoxes::answerOf(*box, Buttons(buttons))), answer);
    }

    // The window system draws the title in its own font, often bold, beside an icon and a close
    // button: each box is wide enough for that, even under a one-word text.
    void wideEnoughForItsTitle_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("buttons");
        QTest::newRow("reminder") << "Husk backup først!!!!!!"
                                  << "HUSK HUSK HUSK" << int(Buttons::Ok);
        QTest::newRow("confirmation") << "Er du HELT sikker? 100%?"
                                      << "Vet du hva du gjør?" << int(Buttons::YesNo);
        QTest::newRow("id below 100") << "Ok?"
                                      << "Lønnsinnstilling id" << int(Buttons::Ok);
        QTest::newRow("long title, short text")
            << "Ja?"
            << "Overføring av lønnsinnstilling: kontroller beskrivelsene" << int(Buttons::Ok);
    }
    void wideEnoughForItsTitle()
    {
        QFETCH(QString, text);
        QFETCH(QString, title);
        QFETCH(int, buttons);
        const std::unique_ptr<QMessageBox> box =
            QtMessageBoxes::build({text, title, Icon::Question, Buttons(buttons)}, nullptr);
        QVERIFY(showActive(*box));
        // The font Qt uses for its MDI title bars, made bold, stands in for a window system's
        // title font, which the test cannot read.
        QFont boldTitleBar = QApplication::font("QMdiSubWindowTitleBar");
        boldTitleBar.setBold(true);
        // Both the bold title-bar font and the box's own font are tried, and the box must be wide
        // enough for whichever is wider.
        for (const QFont &font : {boldTitleBar, box->font()}) {
            const QFontMetrics metrics(font);
            // Three line heights leave room for the window icon, the close button and the margins;
            // a title 200 px wide in a font 16 px high needs 200 + 48 = 248 px.
            const int needed = metrics.horizontalAdvance(box->windowTitle()) + 3 * metrics.height();
            QVERIFY2(
                box->width() >= needed,
                qPrintable(
                    QStringLiteral("%1 px for a title of %2 px").arg(box->width()).arg(needed)));
        }
    }

    void ownedByTheWindowThatAsks()
    {
        // The owner is shown and exposed first, so that it has a native window handle for the
        // transient-parent check.
        QWidget owner;
        owner.setGeometry(300, 200, 600, 450);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        const std::unique_ptr<QMessageBox> box = QtMessageBoxes::build(
            {QStringLiteral("Tekst"), QString(), Icon::None, Buttons::Ok}, &owner);
        QVERIFY(showActive(*box));

        QCOMPARE(box->parentWidget(), &owner);
        QVERIFY(box->isWindow());
        // Window-modal blocks only the owner, not the application's other windows.
        QCOMPARE(box->windowModality(), Qt::WindowModal);
        // A transient window gets no task-bar entry of its own.
        QCOMPARE(box->windowHandle()->transientParent(), owner.windowHandle());
        // The box opens over its owner: the centre of its frame lies inside the owner's frame.
        QVERIFY(owner.frameGeometry().contains(box->frameGeometry().center()));
    }

    void withoutOwnerStandsAlone()
    {
        const std::unique_ptr<QMessageBox> box = QtMessageBoxes::build(
            {QStringLiteral("Tekst"), QString(), Icon::None, Buttons::Ok}, nullptr);
        QVERIFY(showActive(*box));
        QCOMPARE(box->parentWidget(), nullptr);
        // A box without an owner blocks the whole application instead.
        QCOMPARE(box->windowModality(), Qt::ApplicationModal);
        QCOMPARE(box->windowHandle()->transientParent(), nullptr);
    }

    // The whole dialog on the real boxes: Enter alone answers the reminder with OK and the
    // confirmation with Nei, and nothing is moved or deleted.
    void confirmationAnsweredByEnterMovesNothing()
    {
        DialogFixture fixture;
        fixture.createSampleClients();
        // Reads TransPayroll and TransInvoice from the year database and Payroll from the client
        // database, so that one comparison covers every row the transfer could move or delete.
        const auto rows = [&fixture] {
            const ClientStore &store = fixture.store();
            const auto year = ClientStore::Part::Year;
            return store.pairs(year, 1001, 2026, "SELECT id, GridColRef FROM TransPayroll") +
                   store.pairs(year, 1001, 2026, "SELECT id, GridColRef FROM TransInvoice") +
                   store.pairs(ClientStore::Part::Client, 1001, 2026,
                               "SELECT id, SalaryType FROM Payroll");
        };
        const QStringList before = rows();
        // Every box the dialog raises is answered by pressing Return, with no scripted answer.
        KeyPressingBoxes enter(QStringLiteral("Return"));
        frmTransfer &dialog = fixture.openDialogAsking(enter);
        fixture.driver().connectTo(1001, 2026);
        fixture.driver().paste("txtGrid_FROM", "150");
        fixture.driver().paste("txtGRID_to", "200");
        fixture.driver().control<QCheckBox>("chkDelete")->setChecked(true);
        // Counts the statements sent by the lookups so far, so that the check below looks only at
        // what the click sent.
        const qsizetype lookups = fixture.trace.statements.size();
        fixture.driver().click("cmdTransfer");

        // Two boxes are expected, in order: the reminder first, then the confirmation.
        QCOMPARE(enter.seen.size(), 2);
        const KeyPressingBoxes::Seen reminder = enter.seen.first();
        const KeyPressingBoxes::Seen confirmation = enter.seen.last();
        // The reminder has no parent, while the confirmation is owned by the dialog.
        QCOMPARE(reminder.parent, nullptr);
        QCOMPARE(reminder.focusedButton, QStringLiteral("&OK"));
        QVERIFY(reminder.answered);
        QCOMPARE(confirmation.parent, &dialog);
        // "&Nei" holds the focus, which is why Return declines the transfer.
        QCOMPARE(confirmation.focusedButton, QStringLiteral("&Nei"));
        QVERIFY(confirmation.answered);
        // Only the confirmation's count was read.
        QCOMPARE(fixture.trace.statements.mid(lookups), Sent::CountReferences(150));
        // An empty status label means nothing was logged as moved or deleted.
        QCOMPARE(fixture.driver().label("lblTransferStatus")->text(), QString());
        QCOMPARE(rows(), before);
    }
};

// Creates the application object and runs the private slots in order, initTestCase first.
QTEST_MAIN(TestMessageBoxes)
#include "test_message_boxes.moc"
