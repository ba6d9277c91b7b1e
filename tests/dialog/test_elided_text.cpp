// A description label's cut text, kept from one keystroke to the next: it must be cut anew
// whenever the text, the label's width or its font is no longer the one it was cut for.
#include "elided_text.h"

#include <QLabel>
#include <QTest>

namespace {

const QString LongText = QStringLiteral("Lønnsart 1234567890 (Timeart 12345678901234567890)");
// Differs from the first letter on, so that even a label wide enough for one letter shows the
// change whatever font the machine falls back to.
const QString OtherText = QStringLiteral("Feriepenger 9876543210 (Timeart 98765432109876543210)");

} // namespace

class TestElidedText : public QObject
{
    Q_OBJECT

private slots:
    void cutAnewWhenWhatItWasCutForChanges_data()
    {
        QTest::addColumn<int>("change");
        QTest::newRow("same text, width and font") << 0;
        QTest::newRow("another text") << 1;
        QTest::newRow("a narrower label") << 2;
        QTest::newRow("a wider label") << 3;
        QTest::newRow("a larger font") << 4;
    }
    void cutAnewWhenWhatItWasCutForChanges()
    {
        QFETCH(int, change);
        QLabel label;
        label.resize(120, 20);
        ElidedText elided;
        QString text = LongText;
        const QString first = elided.shown(label, text);
        QVERIFY2(first.endsWith(QChar(0x2026)), qPrintable(first));

        if (change == 1)
            text = OtherText;
        if (change == 2)
            label.resize(60, 20);
        if (change == 3)
            label.resize(2000, 20);
        if (change == 4) {
            QFont larger = label.font();
            larger.setPointSizeF(larger.pointSizeF() * 2);
            label.setFont(larger);
        }
        const QString expected =
            label.fontMetrics().elidedText(text, Qt::ElideRight, label.contentsRect().width());
        QCOMPARE(elided.shown(label, text), expected);
        if (change != 0)
            QVERIFY(expected != first);
    }

    void emptyTextStaysEmpty()
    {
        QLabel label;
        label.resize(120, 20);
        ElidedText elided;
        elided.shown(label, LongText);
        QCOMPARE(elided.shown(label, QString()), QString());
        QVERIFY(elided.shown(label, LongText).endsWith(QChar(0x2026)));
    }
};

QTEST_MAIN(TestElidedText)
#include "test_elided_text.moc"
