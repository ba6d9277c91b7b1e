// The dialog at the screen scale it runs under (CTest runs it under Xvfb at QT_SCALE_FACTOR 1, 1.5
// and 2): the layout keeps the proportions of its twips, and no control's text is cut in any of
// the dialog's states. Each state is also saved as a PNG in the working folder.
#include "control_text_fit.h"
#include "dialog_cases.h"

#include <QScreen>

namespace {

constexpr qreal TwipsPerInch = 1440.0;

// The scale the test was started with; 1 where none is set.
qreal RequestedScale()
{
    bool ok = false;
    const qreal scale = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&ok);
    return ok ? scale : 1.0;
}

// A length in twips in device pixels at the screen's logical resolution and the given scale.
qreal DevicePixels(int twips, qreal logicalDpi, qreal scale)
{
    return twips * logicalDpi / TwipsPerInch * scale;
}

enum class State { Disconnected, Refused, Described, Transferred };

} // namespace

class TestScreenScale : public DialogCases
{
    Q_OBJECT

public:
    TestScreenScale() : DialogCases(DialogBackend::Sqlite, CaseStart::SampleClients) {}

private slots:
    void runsAtTheRequestedScale()
    {
        frmTransfer &dialog = m_fixture->openDialog();
        QCOMPARE(dialog.devicePixelRatioF(), RequestedScale());
    }

    // Every control's place in device pixels is its twips at the scaled resolution, within the
    // rounding of one logical pixel; the picture of the window is the client area so converted.
    void layoutKeepsItsTwips_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("twips");
        QTest::newRow("window") << QString() << QRect(0, 0, 6450, 4950);
        QTest::newRow("txtClientNumber") << "txtClientNumber" << QRect(2280, 120, 1455, 285);
        QTest::newRow("cmdConnect") << "cmdConnect" << QRect(3960, 240, 1455, 375);
        QTest::newRow("lblDBstatus") << "lblDBstatus" << QRect(1320, 960, 5055, 255);
        QTest::newRow("chkDelete") << "chkDelete" << QRect(120, 2400, 3735, 255);
        QTest::newRow("lblheader") << "lblheader" << QRect(120, 2880, 1575, 255);
        QTest::newRow("lblTransferStatus") << "lblTransferStatus" << QRect(120, 3480, 6135, 1335);
    }
    void layoutKeepsItsTwips()
    {
        QFETCH(QString, name);
        QFETCH(QRect, twips);
        frmTransfer &dialog = m_fixture->openDialog();
        const qreal scale = dialog.devicePixelRatioF();
        const qreal dpiX = dialog.screen()->logicalDotsPerInchX();
        const qreal dpiY = dialog.screen()->logicalDotsPerInchY();
        QWidget *control = name.isEmpty() ? &dialog : dialog.findChild<QWidget *>(name);
        QVERIFY(control);
        const QRect logical = name.isEmpty() ? dialog.rect() : control->geometry();
        const QRectF device(QPointF(logical.topLeft()) * scale, QSizeF(logical.size()) * scale);
        const QRectF expected(
            DevicePixels(twips.x(), dpiX, scale), DevicePixels(twips.y(), dpiY, scale),
            DevicePixels(twips.width(), dpiX, scale), DevicePixels(twips.height(), dpiY, scale));
        for (auto [actual, wanted] :
             {std::pair{device.x(), expected.x()}, std::pair{device.y(), expected.y()},
              std::pair{device.width(), expected.width()},
              std::pair{device.height(), expected.height()}})
            QVERIFY2(qAbs(actual - wanted) <= scale,
                     qPrintable(QStringLiteral("%1 against %2").arg(actual).arg(wanted)));
        if (name.isEmpty()) {
            const QImage picture = dialog.grab().toImage();
            QCOMPARE(picture.size(), (device.size()).toSize());
        }
    }

    // Every state shows its own texts: the captions, the status lines, the descriptions of two
    // settings and a whole transfer log.
    void noTextIsCut_data()
    {
        QTest::addColumn<State>("state");
        QTest::newRow("disconnected") << State::Disconnected;
        QTest::newRow("refused") << State::Refused;
        QTest::newRow("described") << State::Described;
        QTest::newRow("transferred") << State::Transferred;
    }
    void noTextIsCut()
    {
        QFETCH(State, state);
        frmTransfer &dialog = m_fixture->openDialog();
        Reach(state);

        const QString picture = QStringLiteral("screen-scale-%1-%2.png")
                                    .arg(dialog.devicePixelRatioF())
                                    .arg(QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY(dialog.grab().save(picture, "PNG"));

        int checked = 0;
        for (QWidget *control : dialog.findChildren<QWidget *>()) {
            if (!control->property("text").isValid())
                continue;
            const QString cut = TextCut(control);
            QVERIFY2(cut.isEmpty(), qPrintable(cut + QStringLiteral(" in ") + picture));
            ++checked;
        }
        QVERIFY(checked > 0);
    }

private:
    void Reach(State state)
    {
        switch (state) {
        case State::Disconnected:
            m_fixture->driver().type("txtClientNumber", "2147483647");
            m_fixture->driver().type("txtYear", "2026");
            return;
        case State::Refused:
            m_fixture->boxes.answerNext(MessageBoxes::Answer::Ok);
            m_fixture->driver().tryConnect(9999, 2026);
            QCOMPARE(m_fixture->driver().label("lblDBstatus")->text(),
                     QStringLiteral("Ikke koblet til..."));
            return;
        case State::Described:
        case State::Transferred:
            m_fixture->driver().connectTo(1001, 2026);
            m_fixture->driver().type("txtGrid_FROM", "150");
            m_fixture->driver().type("txtGRID_to", "600");
            QCOMPARE(m_fixture->description("lbl_TO_Text"),
                     QStringLiteral("Lønnsart 610 (Timeart 12)"));
            break;
        }
        if (state == State::Transferred) {
            m_fixture->driver().control<QCheckBox>("chkDelete")->setChecked(true);
            m_fixture->boxes.answerNext(MessageBoxes::Answer::Yes);
            m_fixture->driver().click("cmdTransfer");
            QVERIFY(m_fixture->driver().label("lblTransferStatus")->text().contains("slettet"));
        }
    }
};

QTEST_MAIN(TestScreenScale)
#include "screen_scale_on_x11.moc"
