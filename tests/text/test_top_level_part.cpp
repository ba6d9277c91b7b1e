/*
 * Checks Text::GetTopLevelPart(text, n, separator), which is expected to return the nth part,
 * counting from 1, cut only at separators outside parentheses and quotes. Quotes, parentheses and
 * blanks stay in the part. An n below 1 or past the last part gives an empty string, not a
 * default. A '(' or a '"' inside single quotes still counts, and an unmatched ')' also keeps later
 * separators from cutting. The nesting depth must fit in 16 bits in either direction, while
 * positions are not held to 16 bits.
 */
#include "text.h"

#include <QTest>

#include <stdexcept>

class TestTopLevelPart : public QObject
{
    Q_OBJECT

private slots:
    void parts_data()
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
        QTest::newRow("beyond the last") << "a,b,c" << 4 << ","
                                         << "";
        QTest::newRow("zero") << "a,b,c" << 0 << ","
                              << "";
        QTest::newRow("negative") << "a,b,c" << -1 << ","
                                  << "";
        QTest::newRow("double quotes kept") << "a,\"b,c\",d" << 2 << ","
                                            << "\"b,c\"";
        QTest::newRow("after double quotes") << "a,\"b,c\",d" << 3 << ","
                                             << "d";
        QTest::newRow("parentheses") << "f(x,y),z" << 1 << ","
                                     << "f(x,y)";
        QTest::newRow("after parentheses") << "f(x,y),z" << 2 << ","
                                           << "z";
        // The '(' inside single quotes opens a parenthesis that never closes, so the comma before
        // "b" does not cut and part 2 runs to the end.
        QTest::newRow("parenthesis inside quotes counts") << "a,'x(y',b" << 2 << ","
                                                          << "'x(y',b";
        // The '"' inside single quotes opens a double-quoted span with no end, so no comma cuts
        // and part 1 is the whole text.
        QTest::newRow("double quote inside single quotes counts") << "'x\"y',c,d" << 1 << ","
                                                                  << "'x\"y',c,d";
        // The ')' with no '(' before it leaves the comma after it uncut, so part 1 is the whole
        // text.
        QTest::newRow("unbalanced closing") << "a),b" << 1 << ","
                                            << "a),b";
        QTest::newRow("empty last part") << "a,b," << 3 << ","
                                         << "";
        QTest::newRow("empty first part") << ",a" << 1 << ","
                                          << "";
        QTest::newRow("after empty first part") << ",a" << 2 << ","
                                                << "a";
        QTest::newRow("empty middle part") << "a,,b" << 2 << ","
                                           << "";
        QTest::newRow("blanks kept") << "a, b ,c" << 2 << ","
                                     << " b ";
        QTest::newRow("empty text") << "" << 1 << ","
                                    << "";
        // 40,000 characters put the comma well past 32,767, yet no overflow_error is expected
        // here.
        QTest::newRow("positions past 16 bits") << QString(40000, u'x') + ",y" << 2 << ","
                                                << "y";
    }
    void parts()
    {
        QFETCH(QString, text);
        QFETCH(int, n);
        QFETCH(QString, separator);
        QFETCH(QString, expected);
        QCOMPARE(Text::GetTopLevelPart(text, qint16(n), separator), expected);
    }

    // Such a separator is never an ordinary character, or never one character.
    void separatorThatNeverCuts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("separator");
        QTest::newRow("double quote") << "a\"b\"c"
                                      << "\"";
        QTest::newRow("single quote") << "a'b'c"
                                      << "'";
        QTest::newRow("opening parenthesis") << "a(b(c"
                                             << "(";
        QTest::newRow("closing parenthesis") << "a)b)c"
                                             << ")";
        QTest::newRow("two characters") << "a,,b,,c"
                                        << ",,";
        QTest::newRow("empty") << "a,b"
                               << "";
    }
    void separatorThatNeverCuts()
    {
        QFETCH(QString, text);
        QFETCH(QString, separator);
        // Part 1 is the whole text and part 2 is empty.
        QCOMPARE(Text::GetTopLevelPart(text, 1, separator), text);
        QCOMPARE(Text::GetTopLevelPart(text, 2, separator), QString());
    }

    void depthIsSixteenBit()
    {
        // 32,767 '(' characters are the deepest nesting that fits in qint16, and the comma stays
        // inside it, so part 1 is the whole text. Likewise, 32,768 ')' characters bring the depth
        // down to -32,768, the lowest qint16.
        const QString deepest = QString(32767, u'(') + ",x";
        QCOMPARE(Text::GetTopLevelPart(deepest, 1, ","), deepest);
        QCOMPARE(Text::GetTopLevelPart(QString(32768, u')') + ",x", 1, ","),
                 QString(32768, u')') + ",x");

        // One more level in either direction throws std::overflow_error.
        QVERIFY_THROWS_EXCEPTION(std::overflow_error,
                                 Text::GetTopLevelPart(QString(32768, u'(') + ",x", 1, ","));
        QVERIFY_THROWS_EXCEPTION(std::overflow_error,
                                 Text::GetTopLevelPart(QString(32769, u')') + ",x", 1, ","));
    }
};

QTEST_APPLESS_MAIN(TestTopLevelPart)
#include "test_top_level_part.moc"
