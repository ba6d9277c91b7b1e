/*
 * Checks Text::GetItem and Text::GetBetween with QtTest data rows, passing each call the Default
 * below as the value for a missing item or pair. GetItem is expected to return the nth separated
 * item, counting from 1, and to treat an n of zero or less as the first. GetBetween is expected to
 * return the text after the nth non-overlapping occurrence of the first marker, up to the next
 * second marker or to the end when none follows. With an n of zero or less, GetBetween instead
 * returns the text from the start up to the first second marker. Further slots expect
 * std::invalid_argument for an empty first marker and for an empty separator when the second item
 * is asked for, and std::overflow_error once a needed marker lies past position 32,767.
 */
#include "text.h"

#include <QTest>

#include <stdexcept>

namespace {

// Differs from the empty string, so the rows can tell a missing item (Default) from an item that
// exists but is empty ("").
const QString Default = QStringLiteral("D");

} // namespace

class TestItems : public QObject
{
    Q_OBJECT

private slots:
    void getItem_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("expected");
        QTest::newRow("first") << "a,b,c" << 1 << ","
                               << "a";
        QTest::newRow("second") << "a,b,c" << 2 << ","
                                << "b";
        QTest::newRow("last") << "a,b,c" << 3 << ","
                              << "c";
        QTest::newRow("missing") << "a,b,c" << 4 << "," << Default;
        QTest::newRow("zero is the first") << "a,b,c" << 0 << ","
                                           << "a";
        QTest::newRow("negative is the first") << "a,b,c" << -5 << ","
                                               << "a";
        // -32768 is the lowest qint16, the type getItem narrows n to; it too gives the first item.
        QTest::newRow("lowest n") << "a,b,c" << -32768 << ","
                                  << "a";
        QTest::newRow("empty first item") << ",b" << 1 << ","
                                          << "";
        QTest::newRow("no separator") << "abc" << 1 << ","
                                      << "abc";
        QTest::newRow("no separator, second") << "abc" << 2 << "," << Default;
        QTest::newRow("empty middle item") << "a,,c" << 2 << ","
                                           << "";
        QTest::newRow("empty last item") << "a,b," << 3 << ","
                                         << "";
        // Empty text holds no item at all, so even the first item or n 0 gives Default, while ",b"
        // still has an empty first item.
        QTest::newRow("empty text, first") << "" << 1 << "," << Default;
        QTest::newRow("empty text, zero") << "" << 0 << "," << Default;
        QTest::newRow("empty text, third") << "" << 3 << "," << Default;
        QTest::newRow("two characters, first") << "a||b||c" << 1 << "||"
                                               << "a";
        QTest::newRow("two characters, second") << "a||b||c" << 2 << "||"
                                                << "b";
        QTest::newRow("two characters, third") << "a||b||c" << 3 << "||"
                                               << "c";
        // A leading "||" makes an empty first item, which moves "a" and "b" to the second and
        // third places.
        QTest::newRow("leading pair, first") << "||a||b" << 1 << "||"
                                             << "";
        QTest::newRow("leading pair, second") << "||a||b" << 2 << "||"
                                              << "a";
        QTest::newRow("leading pair, third") << "||a||b" << 3 << "||"
                                             << "b";
        // With an empty separator the first item comes back empty, while asking for the second
        // throws, as emptyMarkerIsInvalid expects.
        QTest::newRow("empty separator, first") << "abc" << 1 << ""
                                                << "";
    }
    void getItem()
    {
        QFETCH(QString, text);
        QFETCH(int, n);
        QFETCH(QString, separator);
        QFETCH(QString, expected);
        // qint16(n) narrows the int column to the 16-bit type GetItem takes; every n in the rows
        // fits, -32768 included.
        QCOMPARE(Text::GetItem(text, Default, qint16(n), separator), expected);
    }

    void getBetween_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("expected");
        QTest::newRow("first pair") << "x(abc)y" << 1 << "("
                                    << ")"
                                    << "abc";
        QTest::newRow("no second pair") << "x(abc)y" << 2 << "("
                                        << ")" << Default;
        // With n 0 no '(' is looked for: the result runs from the start to the first ')', so
        // "x(abc" keeps the '('.
        QTest::newRow("zero from the start") << "x(abc)y" << 0 << "("
                                             << ")"
                                             << "x(abc";
        QTest::newRow("negative from the start") << "x(abc)y" << -3 << "("
                                                 << ")"
                                                 << "x(abc";
        QTest::newRow("no second, to the end") << "x(abc" << 1 << "("
                                               << ")"
                                               << "abc";
        QTest::newRow("two-character markers") << "x<<abc>>y" << 1 << "<<"
                                               << ">>"
                                               << "abc";
        // The second '(' is the last character, so nothing follows it and the result is empty
        // rather than Default.
        QTest::newRow("ends in first") << "a(b(" << 2 << "("
                                       << ")"
                                       << "";
        QTest::newRow("empty between") << "a()b" << 1 << "("
                                       << ")"
                                       << "";
        // The ')' at position 2 comes before any '(' and goes unused; the search for ')' starts
        // after the '(' at position 4, giving "c".
        QTest::newRow("second before first is skipped") << "b)a(c)" << 1 << "("
                                                        << ")"
                                                        << "c";
        // The first "aa" takes positions 1 and 2 and leaves only "a", so no second occurrence
        // exists; the next row gets that "a" because no "x" follows.
        QTest::newRow("occurrences do not overlap") << "aaa" << 2 << "aa"
                                                    << "x" << Default;
        QTest::newRow("after a non-overlapping occurrence") << "aaa" << 1 << "aa"
                                                            << "x"
                                                            << "a";
        // An empty second marker matches right after the '(', so the result is empty.
        QTest::newRow("empty second is found at once") << "x(abc" << 1 << "("
                                                       << ""
                                                       << "";
        QTest::newRow("empty text") << "" << 1 << "("
                                    << ")" << Default;
        // With n 0 nothing needs to be found, so empty text gives "" rather than Default; with n 1
        // a '(' is needed and the result is Default.
        QTest::newRow("empty text from the start") << "" << 0 << "("
                                                   << ")"
                                                   << "";
    }
    void getBetween()
    {
        QFETCH(QString, text);
        QFETCH(int, n);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, expected);
        QCOMPARE(Text::GetBetween(text, Default, qint16(n), first, second), expected);
    }

    // The n 0 call throws too, although with n 0 the first marker is never searched for.
    void emptyMarkerIsInvalid()
    {
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 Text::GetBetween("a(b)", Default, 1, "", ")"));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 Text::GetBetween("a(b)", Default, 0, "", ")"));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, Text::GetItem("a,b", Default, 2, ""));
    }

    void positionsAreSixteenBit()
    {
        // 32,764 filler characters put '(' at 1 and ')' at 32,766, and with "xx," the comma lands
        // at 32,767, the largest position that fits.
        const QString filler(32764, u'x');
        QCOMPARE(Text::GetBetween('(' + filler + ')', Default, 1, "(", ")"), filler);
        QCOMPARE(Text::GetItem(filler + "xx,", Default, 1, ","), filler + "xx");

        // The marker each call below must reach lies past 32,767: the '(' at 32,768 here, the ')'
        // at 32,769 in the next two calls, the comma at 32,768, and the comma before item 3 at
        // 32,769.
        QVERIFY_THROWS_EXCEPTION(std::overflow_error,
                                 Text::GetBetween(filler + "xxx(a)", Default, 1, "(", ")"));
        QVERIFY_THROWS_EXCEPTION(std::overflow_error,
                                 Text::GetBetween("(" + filler + "xxx)", Default, 1, "(", ")"));
        QVERIFY_THROWS_EXCEPTION(std::overflow_error,
                                 Text::GetBetween(filler + "xxxx)", Default, 0, "(", ")"));
        QVERIFY_THROWS_EXCEPTION(std::overflow_error,
                                 Text::GetItem(filler + "xxx,a", Default, 1, ","));
        QVERIFY_THROWS_EXCEPTION(std::overflow_error,
                                 Text::GetItem("a," + filler + "xx,b", Default, 3, ","));
    }
};

QTEST_APPLESS_MAIN(TestItems)
#include "test_items.moc"
