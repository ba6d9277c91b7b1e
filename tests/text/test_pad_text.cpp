/*
 * Checks Text::PadText(text, length, mode, fill), which brings text to length characters. Mode 2
 * fills on the right, while every other mode tried (0, 1, 7 and -2) fills on the left. Only the
 * first character of fill is used, and a longer text is cut to its first length characters
 * whatever the mode. A negative length is expected to throw std::invalid_argument, as is an empty
 * fill when filling is needed.
 */
#include "text.h"

#include <QTest>

#include <stdexcept>

class TestPadText : public QObject
{
    Q_OBJECT

private slots:
    void pads_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("fill");
        QTest::addColumn<QString>("expected");
        QTest::newRow("mode 2 fills right") << "abc" << 5 << 2 << "0"
                                            << "abc00";
        QTest::newRow("mode 0 fills left") << "abc" << 5 << 0 << "0"
                                           << "00abc";
        QTest::newRow("mode 1 fills left") << "abc" << 5 << 1 << "0"
                                           << "00abc";
        QTest::newRow("mode 7 fills left") << "abc" << 5 << 7 << "0"
                                           << "00abc";
        QTest::newRow("mode -2 fills left") << "abc" << 5 << -2 << "0"
                                            << "00abc";
        // "0xy" fills with '0' alone: "abc" brought to 5 characters gains "00".
        QTest::newRow("first fill character, right") << "abc" << 5 << 2 << "0xy"
                                                     << "abc00";
        QTest::newRow("first fill character, left") << "abc" << 5 << 0 << "0xy"
                                                    << "00abc";
        QTest::newRow("cut, mode 2") << "abc" << 2 << 2 << "0"
                                     << "ab";
        // Cutting keeps the start in mode 0 as well, although mode 0 fills on the left.
        QTest::newRow("cut, mode 0") << "abc" << 2 << 0 << "0"
                                     << "ab";
        QTest::newRow("exact length") << "abc" << 3 << 0 << "0"
                                      << "abc";
        QTest::newRow("length 0") << "abc" << 0 << 2 << "0"
                                  << "";
        QTest::newRow("empty text filled") << "" << 3 << 0 << "*"
                                           << "***";
        // An empty fill is accepted when the text only needs cutting.
        QTest::newRow("cut needs no fill") << "abc" << 2 << 0 << ""
                                           << "ab";
    }
    void pads()
    {
        QFETCH(QString, text);
        QFETCH(int, length);
        QFETCH(int, mode);
        QFETCH(QString, fill);
        QFETCH(QString, expected);
        // length and mode are narrowed to qint16, the type PadText takes; every value in the rows
        // fits.
        QCOMPARE(Text::PadText(text, qint16(length), qint16(mode), fill), expected);
    }

    void invalidArguments_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("fill");
        QTest::newRow("negative length") << "abc" << -1 << "0";
        // -32768, the lowest qint16, throws even though the text is empty and nothing would be
        // filled.
        QTest::newRow("negative length, empty text") << "" << -32768 << "0";
        QTest::newRow("filling with empty fill") << "abc" << 5 << "";
    }
    void invalidArguments()
    {
        QFETCH(QString, text);
        QFETCH(int, length);
        QFETCH(QString, fill);
        // The mode stays fixed at 2, so each throw comes from the length or the fill alone.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 Text::PadText(text, qint16(length), 2, fill));
    }
};

QTEST_APPLESS_MAIN(TestPadText)
#include "test_pad_text.moc"
