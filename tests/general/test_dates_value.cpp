/*
 * Checks Sub_mini::DateValue, which maps a serial day count, with the time of day as its fraction,
 * to a QDate and a QTime and back. Each *_data slot fills a QTest table, and the slot of the same
 * name without the suffix runs once per row, reading the columns with QFETCH. The rows pin the
 * zero date, negative serials, the valid range from 1 January 100 to 31 December 9999, and what
 * happens outside it.
 */
#include "sub_mini.h"

#include <QTest>

#include <cmath>
#include <limits>

using Sub_mini::DateValue;

// DateValue's day count on both sides of the zero date and at the ends of the valid range.
class TestDatesValue : public QObject
{
    Q_OBJECT

private slots:
    void bothWays_data()
    {
        QTest::addColumn<double>("serial");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QTime>("time");
        // The whole part counts days from 30 December 1899 and the fraction is the part of a day:
        // 0.25 of 24 hours is 06:00.
        QTest::newRow("zero date") << 0.0 << QDate(1899, 12, 30) << QTime(0, 0);
        QTest::newRow("zero date 06:00") << 0.25 << QDate(1899, 12, 30) << QTime(6, 0);
        QTest::newRow("day after 18:00") << 1.75 << QDate(1899, 12, 31) << QTime(18, 0);
        // Below zero the fraction keeps the sign of the day, so -1.25 is day -1 at 06:00, not day
        // -2 at 18:00.
        QTest::newRow("day before") << -1.0 << QDate(1899, 12, 29) << QTime(0, 0);
        QTest::newRow("day before 06:00") << -1.25 << QDate(1899, 12, 29) << QTime(6, 0);
        QTest::newRow("two days before 18:00") << -2.75 << QDate(1899, 12, 28) << QTime(18, 0);
        QTest::newRow("2009 noon") << 40178.5 << QDate(2009, 12, 31) << QTime(12, 0);
        QTest::newRow("first valid day") << -657434.0 << QDate(100, 1, 1) << QTime(0, 0);
        QTest::newRow("first valid day noon") << -657434.5 << QDate(100, 1, 1) << QTime(12, 0);
        QTest::newRow("last valid day") << 2958465.0 << QDate(9999, 12, 31) << QTime(0, 0);
        QTest::newRow("last valid day 18:00") << 2958465.75 << QDate(9999, 12, 31) << QTime(18, 0);
    }
    void bothWays()
    {
        QFETCH(double, serial);
        QFETCH(QDate, date);
        QFETCH(QTime, time);
        const DateValue value(serial);
        QVERIFY(value.isValid());
        QCOMPARE(value.date(), date);
        QCOMPARE(value.time(), time);
        // The round trip must give back the exact double, including the sign of the fraction.
        QCOMPARE(DateValue::fromDateTime(date, time).serial(), serial);
    }

    void halfDayBeforeZeroReadsAsZeroDate()
    {
        // -0.5 truncates to day 0: the zero date at 12:00, the same moment as 0.5.
        QCOMPARE(DateValue(-0.5).date(), QDate(1899, 12, 30));
        QCOMPARE(DateValue(-0.5).time(), QTime(12, 0));
    }

    void validity_data()
    {
        QTest::addColumn<double>("serial");
        QTest::addColumn<bool>("valid");
        // Any fraction inside a valid day stays valid, but one whole day past either end does not.
        QTest::newRow("last moment of 1 January 100") << -657434.999 << true;
        QTest::newRow("31 December 99") << -657435.0 << false;
        QTest::newRow("last moment of 31 December 9999") << 2958465.999 << true;
        QTest::newRow("1 January 10000") << 2958466.0 << false;
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << false;
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << false;
    }
    void validity()
    {
        QFETCH(double, serial);
        QFETCH(bool, valid);
        QCOMPARE(DateValue(serial).isValid(), valid);
        // An out-of-range serial yields an invalid QDate rather than an exception, unlike
        // fromDateTime below.
        QCOMPARE(DateValue(serial).date().isValid(), valid);
    }

    void fromDateTimeRejectsDaysOutsideTheRange_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::newRow("31 December 99") << QDate(99, 12, 31);
        QTest::newRow("1 January 10000") << QDate(10000, 1, 1);
        QTest::newRow("invalid QDate") << QDate();
    }
    void fromDateTimeRejectsDaysOutsideTheRange()
    {
        QFETCH(QDate, date);
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, DateValue::fromDateTime(date));
    }
};

// Creates no application object, since these checks need none.
QTEST_APPLESS_MAIN(TestDatesValue)
#include "test_dates_value.moc"
