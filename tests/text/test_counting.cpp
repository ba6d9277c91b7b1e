/*
 * Checks Text::CountOccurrences and Text::CountItems with QtTest's data-driven slots. Each *_data
 * slot declares named columns and adds rows, and QtTest runs the matching slot once per row, with
 * QFETCH reading each column back by name. The rows expect occurrences to be counted
 * case-sensitively and without overlap. They expect a text to hold one item more than it has
 * separators, unless the text is empty. They also expect both functions to throw
 * std::overflow_error once a position or a length no longer fits in 16 bits.
 */
#include "text.h"

#include <QTest>

#include <stdexcept>

class TestCounting : public QObject
{
    Q_OBJECT

private slots:
    void countOccurrences_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("find");
        QTest::addColumn<int>("expected");
        // Counted without overlap, "aaaa" holds "aa" at positions 1 and 3, so the count is 2, not
        // the 3 that an overlapping count would give.
        QTest::newRow("no overlap") << "aaaa"
                                    << "aa" << 2;
        QTest::newRow("odd rest") << "aaa"
                                  << "aa" << 1;
        QTest::newRow("spread out") << "xabyab"
                                    << "ab" << 2;
        QTest::newRow("case matters") << "aAa"
                                      << "A" << 1;
        QTest::newRow("none") << "abc"
                              << "x" << 0;
        QTest::newRow("longer than text") << "ab"
                                          << "abc" << 0;
        QTest::newRow("empty text") << ""
                                    << "a" << 0;
        // Empty text gives 0 even with an empty find, unlike the "empty find counts past 32,767"
        // row below, where a non-empty text throws.
        QTest::newRow("empty text, empty find") << ""
                                                << "" << 0;
        // The last 'a' sits at position 32,766, so the next search starts at 32,767, the largest
        // value that still fits; one more character throws, as overflows_data expects.
        QTest::newRow("last of 32,766") << QString(32766, u'a') << "a" << 32766;
    }
    void countOccurrences()
    {
        QFETCH(QString, text);
        QFETCH(QString, find);
        QFETCH(int, expected);
        QCOMPARE(Text::CountOccurrences(text, find), expected);
    }

    void countItems_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<int>("expected");
        QTest::newRow("three") << "a,b,c"
                               << "," << 3;
        QTest::newRow("no separator") << "abc"
                                      << "," << 1;
        QTest::newRow("trailing separator") << "a,"
                                            << "," << 2;
        // Two separators cut the text into three empty items; only a wholly empty text has no item
        // at all.
        QTest::newRow("separators only") << ",,"
                                         << "," << 3;
        QTest::newRow("empty text") << ""
                                    << "," << 0;
        QTest::newRow("empty text, empty separator") << ""
                                                     << "" << 0;
        // "||" matches once, so the lone '|' stays inside the second item "b|c".
        QTest::newRow("two-character separator") << "a||b|c"
                                                 << "||" << 2;
        QTest::newRow("32,767 items") << QString(32766, u',') << "," << 32767;
    }
    void countItems()
    {
        QFETCH(QString, text);
        QFETCH(QString, separator);
        QFETCH(int, expected);
        QCOMPARE(Text::CountItems(text, separator), expected);
    }

    // Positions, the search length and the next search position are held in 16 bits.
    void overflows_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("find");
        // Counting from 1, the 32,767 'x' characters put the 'a' at position 32,768, one past the
        // 16-bit maximum.
        QTest::newRow("occurrence at 32,768") << QString(32767, u'x') + u'a' << "a";
        QTest::newRow("next search from 32,768") << QString(32767, u'a') << "a";
        QTest::newRow("find of 32,768 characters") << "b" << QString(32768, u'a');
        QTest::newRow("empty find counts past 32,767") << "abc"
                                                       << "";
    }
    void overflows()
    {
        QFETCH(QString, text);
        QFETCH(QString, find);
        // Both functions get the same strings, with the find column serving as CountItems'
        // separator.
        QVERIFY_THROWS_EXCEPTION(std::overflow_error, Text::CountOccurrences(text, find));
        QVERIFY_THROWS_EXCEPTION(std::overflow_error, Text::CountItems(text, find));
    }
};

QTEST_APPLESS_MAIN(TestCounting)
#include "test_counting.moc"
