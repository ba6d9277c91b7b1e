// The dialog from the keyboard and through a screen reader's eyes: Tab walks the controls in
// their order, a whole connect is done by keys alone, and each text box is named by its caption.
#include "dialog_cases.h"

#include <QAccessible>

// Each case starts with the dialog already open on SQLite files; startCase then makes it the
// active window before the case sends any key.
class TestAccessibility : public DialogCases
{
    Q_OBJECT

public:
    TestAccessibility() : DialogCases(DialogBackend::Sqlite, CaseStart::OpenDialog) {}

private slots:
    // Disabled boxes drop out of the walk; the rest keep the designed order both ways round.
    void tabWalksTheControls_data()
    {
        // Each forward list starts at the control that is given the focus, so a Tab from the first
        // control is expected to visit the rest and come back to the first.
        QTest::addColumn<bool>("connected");
        QTest::addColumn<QStringList>("forward");
        QTest::newRow("disconnected")
            << false
            << QStringList{"txtClientNumber", "txtYear", "cmdConnect", "cmdTransfer", "chkDelete"};
        QTest::newRow("connected")
            << true
            << QStringList{"cmdConnect", "txtGrid_FROM", "txtGRID_to", "cmdTransfer", "chkDelete"};
    }
    void tabWalksTheControls()
    {
        QFETCH(bool, connected);
        QFETCH(QStringList, forward);
        // Connecting changes which boxes can take the focus, so the connected row's walk leaves
        // out the client and year boxes and takes in the two id boxes.
        if (connected)
            m_fixture->driver().connectTo(1001, 2026);
        m_fixture->dialog().findChild<QWidget *>(forward.first())->setFocus();

        // Disconnected example: five Tabs from txtClientNumber give txtYear, cmdConnect,
        // cmdTransfer, chkDelete and then txtClientNumber again.
        QCOMPARE(Walk(Qt::Key_Tab, forward.size()), forward.mid(1) << forward.first());
        QStringList backward = forward;
        std::reverse(backward.begin(), backward.end());
        // The Tab walk ends back on the first control, so the Backtab walk starts there too:
        // chkDelete, cmdTransfer, cmdConnect, txtYear, then txtClientNumber.
        QCOMPARE(Walk(Qt::Key_Backtab, forward.size()), backward);
    }

    // Type, Tab, type, Tab, Space: connected, with the focus free to move on to the ids.
    void connectingByKeysAlone()
    {
        // Keys go to whichever control holds the focus when the case starts, so this relies on the
        // client number box having the focus once the window is active.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1001"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("2026"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), m_fixture->driver().button("cmdConnect"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);

        QCOMPARE(m_fixture->driver().label("lblDBstatus")->text(),
                 QStringLiteral("Koblet til database"));
        // From cmdConnect, one Tab must reach the first id box, as in the connected row of the Tab
        // walk.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), m_fixture->driver().box("txtGrid_FROM"));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("150"));
        // Typing the three digits into the box is enough to have the setting described, without
        // pressing anything else.
        QCOMPARE(m_fixture->description("lbl_FROM_Text"),
                 QStringLiteral("Lønnsart 120 (Klient/system)"));
    }

    void textBoxesAreNamedByTheirCaptions_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("caption");
        QTest::newRow("txtClientNumber") << "txtClientNumber"
                                         << "lblClient";
        QTest::newRow("txtYear") << "txtYear"
                                 << "lblYear";
        QTest::newRow("txtGrid_FROM") << "txtGrid_FROM"
                                      << "lblFrom";
        QTest::newRow("txtGRID_to") << "txtGRID_to"
                                    << "lblTo";
    }
    void textBoxesAreNamedByTheirCaptions()
    {
        QFETCH(QString, box);
        QFETCH(QString, caption);
        auto *textBox = m_fixture->dialog().findChild<QLineEdit *>(box);
        auto *label = m_fixture->dialog().findChild<QLabel *>(caption);
        // Both controls are looked up by object name, so a renamed control fails here rather than
        // with a null pointer further on.
        QVERIFY(textBox && label);
        QAccessibleInterface *boxInterface = QAccessible::queryAccessibleInterface(textBox);
        QVERIFY(boxInterface);
        QCOMPARE(boxInterface->role(), QAccessible::EditableText);
        QCOMPARE(boxInterface->text(QAccessible::Name), label->text());

        QList<QAccessibleInterface *> labelledBy;
        // Each relation comes as a pair of the other interface and the relation flags; only the
        // interfaces are kept for the comparison.
        for (const auto &[other, relation] : boxInterface->relations(QAccessible::Label))
            labelledBy.append(other);
        // The box must be labelled by exactly one interface, its own caption's: no second label,
        // and not none.
        QCOMPARE(labelledBy, QList{QAccessible::queryAccessibleInterface(label)});
    }

private:
    void startCase() override
    {
        frmTransfer &dialog = m_fixture->dialog();
        // Key clicks are sent to QApplication::focusWidget(), so the window has to be active, and
        // the case waits until it is, before any key is sent.
        dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
    }

    // The names of the controls that have the focus after each of count presses of key.
    QStringList Walk(Qt::Key key, int count)
    {
        QStringList reached;
        for (int press = 0; press < count; ++press) {
            // Backtab is sent with Shift held down, as Shift+Tab arrives from a real keyboard.
            QTest::keyClick(QApplication::focusWidget(), key,
                            key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
            // When no widget has the focus, an empty name is recorded, so focus that leaves the
            // dialog shows up as a mismatch in the compared list.
            reached.append(QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                                       : QString());
        }
        return reached;
    }
};

QTEST_MAIN(TestAccessibility)
#include "test_accessibility.moc"
