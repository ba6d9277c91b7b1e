/*
 * MakeDate builds a date from qint16 year, month and day, carrying surplus or missing months into
 * years and days into months. It maps years 0 to 99 through the process-wide two-digit-year window
 * and throws std::out_of_range when the result falls outside 1 January 100 to 31 December 9999.
 * SetTwoDigitYearWindow changes the window for later calls and refuses a start that would leave
 * the valid years. cleanup sets the window back to 1930 after each test.
 */
#include "sub_mini.h"

#include <QTest>

#include <stdexcept>

using Sub_mini::DateValue;
using Sub_mini::MakeDate;

// MakeDate's carrying of months and days, its two-digit years and the ends of the valid range.
class TestDatesMakeDate : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { Sub_mini::SetTwoDigitYearWindow(1930); }

    // Month 0 is December of the year before, and day 0 is the last day of the month before.
    void carrying_data()
    {
        QTest::addColumn<qint16>("year");
        QTest::addColumn<qint16>("month");
        QTest::addColumn<qint16>("day");
        QTest::addColumn<QDate>("expected");
        const auto row = [](const char *name, int y, int m, int d, QDate expected) {
            QTest::newRow(name) << qint16(y) << qint16(m) << qint16(d) << expected;
        };
        row("plain", 2009, 6, 5, QDate(2009, 6, 5));
        row("month 13", 2009, 13, 1, QDate(2010, 1, 1));
        row("month 0", 2009, 0, 15, QDate(2008, 12, 15));
        row("month -1", 2009, -1, 1, QDate(2008, 11, 1));
        row("month -12", 2009, -12, 1, QDate(2007, 12, 1));
        row("month 25", 2009, 25, 1, QDate(2011, 1, 1));
        // 32767 months are 2730 years and 7 months, so 2000 plus 2730 years gives July 4730.
        row("month 32767", 2000, 32767, 1, QDate(4730, 7, 1));
        row("day 0", 2009, 3, 0, QDate(2009, 2, 28));
        row("day 0 of a leap March", 2008, 3, 0, QDate(2008, 2, 29));
        row("31 February", 2009, 2, 31, QDate(2009, 3, 3));
        row("31 of a 30-day month", 2009, 4, 31, QDate(2009, 5, 1));
        // Leap years follow the Gregorian rule: 1900 is no leap year, so its 29 February carries
        // to 1 March, while 2000 keeps 29 February.
        row("29 February 1900 is no leap day", 1900, 2, 29, QDate(1900, 3, 1));
        row("29 February 2000 is a leap day", 2000, 2, 29, QDate(2000, 2, 29));
        row("day -1", 2009, 1, -1, QDate(2008, 12, 30));
        row("day -30", 2009, 3, -30, QDate(2009, 1, 29));
        row("day 32767", 2009, 1, 32767, QDate(2098, 9, 17));
        row("day -32768", 2009, 1, -32768, QDate(1919, 4, 15));
        row("month and day both carry", 2009, 0, 0, QDate(2008, 11, 30));
    }
    void carrying()
    {
        QFETCH(qint16, year);
        QFETCH(qint16, month);
        QFETCH(qint16, day);
        QFETCH(QDate, expected);
        const DateValue result = MakeDate(year, month, day);
        QCOMPARE(result.date(), expected);
        // Equality with its truncation means the serial has no time-of-day fraction.
        QCOMPARE(result.serial(), std::trunc(result.serial())); // at 00:00
    }

    // With a window starting at S, years 0 to 99 land in S to S+99: under 1930, 29 gives 2029 and
    // 30 gives 1930. Years of 100 and above are taken as full years.
    void twoDigitYears_data()
    {
        QTest::addColumn<qint16>("windowStart");
        QTest::addColumn<qint16>("year");
        QTest::addColumn<int>("expectedYear");
        QTest::newRow("0 by default") << qint16(1930) << qint16(0) << 2000;
        QTest::newRow("9 by default") << qint16(1930) << qint16(9) << 2009;
        QTest::newRow("29 by default") << qint16(1930) << qint16(29) << 2029;
        QTest::newRow("30 by default") << qint16(1930) << qint16(30) << 1930;
        QTest::newRow("99 by default") << qint16(1930) << qint16(99) << 1999;
        QTest::newRow("100 is a full year") << qint16(1930) << qint16(100) << 100;
        QTest::newRow("49 in 1950-2049") << qint16(1950) << qint16(49) << 2049;
        QTest::newRow("50 in 1950-2049") << qint16(1950) << qint16(50) << 1950;
        QTest::newRow("0 in 2000-2099") << qint16(2000) << qint16(0) << 2000;
        QTest::newRow("99 in 2000-2099") << qint16(2000) << qint16(99) << 2099;
        QTest::newRow("0 in 100-199") << qint16(100) << qint16(0) << 100;
        QTest::newRow("99 in 9900-9999") << qint16(9900) << qint16(99) << 9999;
    }
    void twoDigitYears()
    {
        QFETCH(qint16, windowStart);
        QFETCH(qint16, year);
        QFETCH(int, expectedYear);
        Sub_mini::SetTwoDigitYearWindow(windowStart);
        QCOMPARE(Sub_mini::TwoDigitYearWindowStart(), windowStart);
        QCOMPARE(MakeDate(year, 6, 5).date(), QDate(expectedYear, 6, 5));
    }

    // Starts of 99 and 9901 would put part of the window below year 100 or above 9999, and a
    // negative start is refused too. The window set before the call stays in force.
    void windowOutsideTheValidYearsIsRefused_data()
    {
        QTest::addColumn<qint16>("windowStart");
        QTest::newRow("99") << qint16(99);
        QTest::newRow("9901") << qint16(9901);
        QTest::newRow("negative") << qint16(-1);
    }
    void windowOutsideTheValidYearsIsRefused()
    {
        QFETCH(qint16, windowStart);
        Sub_mini::SetTwoDigitYearWindow(1950);
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, Sub_mini::SetTwoDigitYearWindow(windowStart));
        QCOMPARE(Sub_mini::TwoDigitYearWindowStart(), qint16(1950));
    }

    void rangeEnds()
    {
        // The first and last valid days have serials -657434 and 2958465.
        QCOMPARE(MakeDate(100, 1, 1).serial(), -657434.0);
        QCOMPARE(MakeDate(9999, 12, 31).serial(), 2958465.0);
        QCOMPARE(MakeDate(101, 1, -364).date(), QDate(100, 1, 1)); // year 100 has 365 days
        QCOMPARE(MakeDate(10000, 1, 0).date(), QDate(9999, 12, 31));
    }

    void outsideTheRangeFails_data()
    {
        QTest::addColumn<qint16>("year");
        QTest::addColumn<qint16>("month");
        QTest::addColumn<qint16>("day");
        const auto row = [](const char *name, int y, int m, int d) {
            QTest::newRow(name) << qint16(y) << qint16(m) << qint16(d);
        };
        row("day before 1 January 100", 100, 1, 0);
        row("carried back before year 100", 101, 1, -365);
        row("month carried before year 100", 100, 0, 31);
        row("day after 31 December 9999", 9999, 12, 32);
        row("1 January 10000", 10000, 1, 1);
        row("month carried beyond 9999", 9999, 13, 1);
        // A negative year is not mapped through the window; it stays negative and so lies outside
        // the range.
        row("negative year stands as it is", -1, 1, 1);
        row("largest year", 32767, 1, 1);
        // Extreme qint16 parts, even when month and day carry far, still end in std::out_of_range.
        row("all smallest", -32768, -32768, -32768);
        row("month -32768", 2009, -32768, 1);
        row("all largest", 32767, 32767, 32767);
    }
    void outsideTheRangeFails()
    {
        QFETCH(qint16, year);
        QFETCH(qint16, month);
        QFETCH(qint16, day);
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, MakeDate(year, month, day));
    }
};

QTEST_APPLESS_MAIN(TestDatesMakeDate)
#include "test_dates_make_date.moc"
