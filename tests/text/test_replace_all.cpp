/*
 * Checks Text::ReplaceAll(text, find, replacement), which matches case-sensitively. Where
 * replacing goes on to an end, occurrences that a replacement forms with its neighbours are
 * replaced too, until none is left. Where that would never end, each occurrence of the original
 * text is replaced once. The last slot expects std::overflow_error once an occurrence would lie
 * past position 32,767. Otherwise that slot checks the result's length and the absence of find,
 * rather than comparing against a fixed string.
 */
#include "text.h"

#include <QTest>

#include <stdexcept>

class TestReplaceAll : public QObject
{
    Q_OBJECT

private slots:
    void replaces_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("find");
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<QString>("expected");
        // Replacing the "ab" at position 2 of "aab" leaves "ab", which is replaced again to give
        // "b".
        QTest::newRow("formed again by a shorter replacement") << "aab"
                                                               << "ab"
                                                               << "b"
                                                               << "b";
        QTest::newRow("formed again, twice over") << "xaabyaab"
                                                  << "ab"
                                                  << "b"
                                                  << "xbyb";
        QTest::newRow("date separators") << "12.31.2009"
                                         << "."
                                         << "/"
                                         << "12/31/2009";
        QTest::newRow("no occurrence") << "abc"
                                       << "x"
                                       << "y"
                                       << "abc";
        QTest::newRow("empty text") << ""
                                    << "a"
                                    << "b"
                                    << "";
        QTest::newRow("case matters") << "AbaB"
                                      << "ab"
                                      << "x"
                                      << "AbaB";
        // Removing the middle "ab" of "aaabbb" leaves "aabb", then "ab", then nothing, so the
        // whole text goes.
        QTest::newRow("removal forms the next occurrence") << "aaabbb"
                                                           << "ab"
                                                           << ""
                                                           << "";
        // Each swap of "ab" to "ba" moves an 'a' to the right, and the text settles at "bbaa",
        // where no "ab" is left.
        QTest::newRow("same length, run to the end") << "aabb"
                                                     << "ab"
                                                     << "ba"
                                                     << "bbaa";
        QTest::newRow("same length, formed on the left") << "abcabc"
                                                         << "ca"
                                                         << "ac"
                                                         << "abacbc";
        // "aab" becomes "abba", then "bbaba", then "bbbbaa": each time an 'a' passes a 'b' it
        // doubles it.
        QTest::newRow("longer, formed again until it ends") << "aab"
                                                            << "ab"
                                                            << "bba"
                                                            << "bbbbaa";
        // Each of the ten 'a' characters doubles the b's it passes, so the single 'b' becomes 2^10
        // = 1024 of them.
        QTest::newRow("longer, doubling ten times")
            << QString(10, u'a') + u'b' << "ab"
            << "bba" << QString(1024, u'b') + QString(10, u'a');
    }
    void replaces()
    {
        QFETCH(QString, text);
        QFETCH(QString, find);
        QFETCH(QString, replacement);
        QFETCH(QString, expected);
        QCOMPARE(Text::ReplaceAll(text, find, replacement), expected);
    }

    // Input on which replacing from the first character again would never end comes back with
    // each occurrence of the original text replaced once.
    void endlessInputTerminates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("find");
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<QString>("expected");
        // An empty find leaves the text as it is.
        QTest::newRow("empty find") << "abc"
                                    << ""
                                    << "x"
                                    << "abc";
        QTest::newRow("empty find and text") << ""
                                             << ""
                                             << "x"
                                             << "";
        // Each 'a' becomes "aa" once; replacing the 'a' inside "aa" again would grow the text
        // forever.
        QTest::newRow("replacement holds find") << "a-a"
                                                << "a"
                                                << "aa"
                                                << "aa-aa";
        QTest::newRow("replacement holds find later") << "abab"
                                                      << "ab"
                                                      << "xab"
                                                      << "xabxab";
        QTest::newRow("replacement equals find") << "abab"
                                                 << "ab"
                                                 << "ab"
                                                 << "abab";
        // "aab" becomes "abbaa", whose leading 'a' and the new 'b' form "ab" again; the row
        // expects that "ab" to stay, since replacing it would only form another one.
        QTest::newRow("formed again with the left neighbour") << "aab"
                                                              << "ab"
                                                              << "bbaa"
                                                              << "abbaa";
        // The "aba" at position 2 becomes "baab", giving "abaab", where the leading 'a' forms
        // "aba" anew; that occurrence stays.
        QTest::newRow("formed again, overlapping find") << "aaba"
                                                        << "aba"
                                                        << "baab"
                                                        << "abaab";
        QTest::newRow("formed again, later occurrences too") << "aab-aab"
                                                             << "ab"
                                                             << "bbaa"
                                                             << "abbaa-abbaa";
    }
    void endlessInputTerminates()
    {
        QFETCH(QString, text);
        QFETCH(QString, find);
        QFETCH(QString, replacement);
        QFETCH(QString, expected);
        QCOMPARE(Text::ReplaceAll(text, find, replacement), expected);
    }

    void positionsAreSixteenBit_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("find");
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<bool>("overflows");
        // 32,766 filler characters put "ab" at 32,767, the largest position that fits, and "xab"
        // pushes it to 32,768.
        const QString filler(32766, u'x');
        QTest::newRow("occurrence at 32767") << filler + "ab"
                                             << "ab"
                                             << "c" << false;
        QTest::newRow("occurrence at 32768") << filler + "xab"
                                             << "ab"
                                             << "c" << true;
        // 32,767 characters, the second occurrence at 32,766: each replacement moves it on.
        const QString twoOccurrences = "ab" + QString(32763, u'x') + "ab";
        // "xyz" adds one character and moves the second "ab" to 32,767, while "wxyz" adds two and
        // moves it to 32,768. The "xyz" result has 32,769 characters, yet it is expected not to
        // throw, because no position passes 32,767.
        QTest::newRow("moved to 32767") << twoOccurrences << "ab"
                                        << "xyz" << false;
        QTest::newRow("moved to 32768") << twoOccurrences << "ab"
                                        << "wxyz" << true;
        // The second 'a' starts at 32,767, and turning the first into "aa" moves it to 32,768. The
        // throw therefore comes within the single pass made for a replacement that holds find.
        QTest::newRow("one pass moves it to 32768") << u'a' + QString(32765, u'x') + u'a' << "a"
                                                    << "aa" << true;
    }
    void positionsAreSixteenBit()
    {
        QFETCH(QString, text);
        QFETCH(QString, find);
        QFETCH(QString, replacement);
        QFETCH(bool, overflows);
        if (overflows) {
            QVERIFY_THROWS_EXCEPTION(std::overflow_error,
                                     Text::ReplaceAll(text, find, replacement));
        } else {
            const QString result = Text::ReplaceAll(text, find, replacement);
            // No row in this branch forms a new occurrence, so each occurrence changes the length
            // by replacement.size() - find.size(). For "occurrence at 32767" that gives 32,768 +
            // (1 - 2) * 1 = 32,767.
            QVERIFY(!result.contains(find));
            QCOMPARE(result.size(),
                     text.size() + (replacement.size() - find.size()) * text.count(find));
        }
    }
};

QTEST_APPLESS_MAIN(TestReplaceAll)
#include "test_replace_all.moc"
