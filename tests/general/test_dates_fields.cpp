/*
 * GetField splits a text on a one-character separator and returns the n-th field, or a given
 * default when that field is missing or empty. ParseDateText and SplitDateText read day.month.year
 * from such fields, with numbers read under the default locale. ParseDateText carries out-of-range
 * parts into a whole date and yields the zero date when a part overflows 16 bits or the result
 * falls outside years 100 to 9999. SplitDateText only fills three qint16 out-parameters. cleanup
 * restores the C locale and the 1930 window after each row.
 */
#include "sub_mini.h"

#include <QLocale>
#include <QTest>

#include <stdexcept>

using Sub_mini::DateValue;
using Sub_mini::GetField;
using Sub_mini::ParseDateText;
using Sub_mini::SplitDateText;

namespace {

const QString Norwegian = QStringLiteral("nb_NO");
const QString American = QStringLiteral("en_US");

} // namespace

// GetField and the two readers of day.month.year texts built on it.
class TestDatesFields : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        QLocale::setDefault(QLocale::c());
        Sub_mini::SetTwoDigitYearWindow(1930);
    }

    // Fields count from 1. Any n outside 1 to the field count, or an empty field, gives the
    // default. A separator that is not exactly one character never splits, and matching is
    // case-sensitive.
    void getField_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint16>("n");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("expected");
        const auto row = [](const char *name, const char *text, int n, const char *separator,
                            const char *expected) {
            QTest::newRow(name) << QString(text) << qint16(n) << QString(separator)
                                << QString(expected);
        };
        row("first", "a.b.c", 1, ".", "a");
        row("second", "a.b.c", 2, ".", "b");
        row("last", "a.b.c", 3, ".", "c");
        row("beyond the last", "a.b.c", 4, ".", "DEFAULT");
        row("zero", "a.b.c", 0, ".", "DEFAULT");
        row("negative", "a.b.c", -1, ".", "DEFAULT");
        // -32767 still only returns the default; just -32768 throws, as
        // getFieldOverflowsForTheSmallestNumber checks.
        row("smallest without overflow", "a.b.c", -32767, ".", "DEFAULT");
        row("largest", "a.b.c", 32767, ".", "DEFAULT");
        // An empty field yields the default, yet later fields keep their numbers: in "a..c", field
        // 2 is empty and field 3 is "c".
        row("empty field between", "a..c", 2, ".", "DEFAULT");
        row("field after empty one", "a..c", 3, ".", "c");
        row("empty last field", "a.b.", 3, ".", "DEFAULT");
        row("empty first field", ".a", 1, ".", "DEFAULT");
        row("field after empty first", ".a", 2, ".", "a");
        row("empty text", "", 1, ".", "DEFAULT");
        row("no separator in text", "abc", 1, ".", "abc");
        row("no separator, second field", "abc", 2, ".", "DEFAULT");
        row("blank separator", "2009 13:45", 1, " ", "2009");
        row("case matters", "aXb", 1, "x", "aXb");
        row("two-character separator never cuts", "a..b", 1, "..", "a..b");
        row("two-character separator, second field", "a..b", 2, "..", "DEFAULT");
        row("empty separator never cuts", "a.b", 1, "", "a.b");
        row("empty separator, second field", "a.b", 2, "", "DEFAULT");
    }
    void getField()
    {
        QFETCH(QString, text);
        QFETCH(qint16, n);
        QFETCH(QString, separator);
        QFETCH(QString, expected);
        QCOMPARE(GetField(text, QStringLiteral("DEFAULT"), n, separator), expected);
    }

    // -32768 throws std::overflow_error for a non-empty and for an empty text alike, so the text
    // does not matter for this check.
    void getFieldOverflowsForTheSmallestNumber()
    {
        QVERIFY_THROWS_EXCEPTION(std::overflow_error,
                                 GetField(QStringLiteral("a.b"), QString(), -32768, "."));
        QVERIFY_THROWS_EXCEPTION(std::overflow_error, GetField(QString(), QString(), -32768, "."));
    }

    // The rows show that a trailing time is dropped, a missing year reads as 1900, and a missing
    // month or day reads as 1. Parts are read as numbers in the default locale, so letters count
    // as 0, a decimal comma rounds half to even, and en's comma groups digits.
    void parseDateText_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("expected"); // an invalid QDate stands for the zero date
        const auto row = [](const char *name, const QString &locale, const char *text,
                            QDate expected) {
            QTest::newRow(name) << locale << QString::fromUtf8(text) << expected;
        };
        row("date with time drops the time", Norwegian, "31.12.2009 13:45", QDate(2009, 12, 31));
        row("day and month only", Norwegian, "5.6", QDate(1900, 6, 5));
        row("empty text", Norwegian, "", QDate(1900, 1, 1));
        row("two-digit year", Norwegian, "5.6.09", QDate(2009, 6, 5));
        row("two-digit year 30", Norwegian, "5.6.30", QDate(1930, 6, 5));
        row("blank after the second dot", Norwegian, "31.12. 2009", QDate(1900, 12, 31));
        // Worked carry: day 0 and month 0 of 2009. Month 0 is December 2008, and day 0 of that
        // month is 30 November 2008.
        row("letters count as 0 and carry", Norwegian, "x.y.2009", QDate(2008, 11, 30));
        row("year beyond 16 bits", Norwegian, "1.1.99999", QDate());
        row("day beyond 16 bits", Norwegian, "99999.1.2009", QDate());
        row("31 February carries", Norwegian, "31.02.2009", QDate(2009, 3, 3));
        row("month 13 carries", Norwegian, "1.13.2009", QDate(2010, 1, 1));
        row("negative day carries", Norwegian, "-1.1.2009", QDate(2008, 12, 30));
        row("further fields are ignored", Norwegian, "5.6.2009.7", QDate(2009, 6, 5));
        row("blanks around parts", Norwegian, " 5 . 6 .2009", QDate(2009, 6, 5));
        row("year 10000 is out of range", Norwegian, "1.1.10000", QDate());
        row("carried before year 100", Norwegian, "0.1.100", QDate());
        row("first valid day", Norwegian, "1.1.100", QDate(100, 1, 1));
        row("last valid day", Norwegian, "31.12.9999", QDate(9999, 12, 31));
        // Under nb the comma is the decimal mark, so "2,5" is 2.5 and rounds to 2, while "3,5"
        // rounds to 4: halves go to the even neighbour.
        row("nb decimal comma, half to even", Norwegian, "2,5.6.2009", QDate(2009, 6, 2));
        row("nb decimal comma rounds up", Norwegian, "3,5.6.2009", QDate(2009, 6, 4));
        // With no dot, the whole text is one field that reads as 0 for the day, while month and
        // year keep their defaults of 1 and 1900. Day 0 of January 1900 carries to 31 December
        // 1899.
        row("slashes are no separators: day 0", Norwegian, "31/12/2009", QDate(1899, 12, 31));
        row("en reads the same dots", American, "31.12.2009 13:45", QDate(2009, 12, 31));
        row("en point is the dot separator", American, "5.6.09", QDate(2009, 6, 5));
        // Under en the comma groups digits, so "1,5" reads as 15.
        row("en comma groups digits", American, "1,5.6.2009", QDate(2009, 6, 15));
    }
    void parseDateText()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(QDate, expected);
        QLocale::setDefault(QLocale(locale));
        // An invalid QDate in a row means a failed parse, which ParseDateText reports as the zero
        // date, DateValue().
        const DateValue expectedValue =
            expected.isValid() ? DateValue::fromDateTime(expected) : DateValue();
        QCOMPARE(ParseDateText(text).serial(), expectedValue.serial());
    }

    // No locale is set, so the C locale left by cleanup applies. 49 and 50 fall on either side of
    // a 1950 window.
    void parseDateTextFollowsTheWindow()
    {
        Sub_mini::SetTwoDigitYearWindow(1950);
        QCOMPARE(ParseDateText(QStringLiteral("5.6.49")).date(), QDate(2049, 6, 5));
        QCOMPARE(ParseDateText(QStringLiteral("5.6.50")).date(), QDate(1950, 6, 5));
    }

    // Day and month alone are not carried or range-checked, but a complete day.month.year is
    // carried as a whole date.
    void splitDateText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint16>("year");
        QTest::addColumn<qint16>("month");
        QTest::addColumn<qint16>("day");
        const auto row = [](const char *name, const char *text, int y, int m, int d) {
            QTest::newRow(name) << QString(text) << qint16(y) << qint16(m) << qint16(d);
        };
        const int unchanged = -7; // each part starts at this value
        row("full date", "31.12.2009", 2009, 12, 31);
        row("full date with time", "31.12.2009 13:45", 2009, 12, 31);
        row("full date is carried", "31.02.2009", 2009, 3, 3);
        row("day and month are not carried", "31.02", 1900, 2, 31);
        row("out-of-range month is not checked", "5.13", 1900, 13, 5);
        row("letters count as 0", "x.y", 1900, 0, 0);
        row("empty text", "", 1900, 1, 1);
        row("empty third field", "31.12.", 1900, 12, 31);
        row("blank after the second dot reads as 1900", "31.12. 2009", 1900, 12, 31);
        // A year that overflows 16 bits sets all three parts to the zero date's 1899, 12, 30. An
        // overflowing day or month leaves that part and the day after it at -7, while the year is
        // still set to 1900.
        row("year beyond 16 bits gives the zero date", "1.1.99999", 1899, 12, 30);
        row("day beyond 16 bits keeps the old day", "99999.1", 1900, 1, unchanged);
        row("month beyond 16 bits keeps month and day", "1.99999", 1900, unchanged, unchanged);
    }
    void splitDateText()
    {
        QFETCH(QString, text);
        QFETCH(qint16, year);
        QFETCH(qint16, month);
        QFETCH(qint16, day);
        // Reading the numbers depends on the default locale, so it is set here; cleanup resets it.
        QLocale::setDefault(QLocale(Norwegian));
        qint16 actualYear = -7;
        qint16 actualMonth = -7;
        qint16 actualDay = -7;
        const Sub_mini::AnyValue result = SplitDateText(text, actualYear, actualMonth, actualDay);
        // Every row expects an empty AnyValue back; the outcome shows only in the three
        // out-parameters.
        QVERIFY(result.isEmpty());
        QCOMPARE(actualYear, year);
        QCOMPARE(actualMonth, month);
        QCOMPARE(actualDay, day);
    }
};

QTEST_APPLESS_MAIN(TestDatesFields)
#include "test_dates_fields.moc"
