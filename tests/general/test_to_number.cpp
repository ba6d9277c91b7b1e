/*
 * Qt Test cases for conversions to and from numbers. ToNumber reads text under the default locale
 * into a FixedNumber and converts the other AnyValue kinds. AnyValue::toText writes doubles as
 * text, and AnyValue::fromVariant takes numbers from a QVariant. Each locale-dependent row sets
 * QLocale's default itself, and cleanup puts C back after it. ToNumber results are checked either
 * against FixedNumber::fromText or against the scaled integer.
 */
#include "sub_mini.h"

#include <QLocale>
#include <QTest>

#include <limits>

// Lets AnyValue be a QTest data column and be fetched with QFETCH.
Q_DECLARE_METATYPE(Sub_mini::AnyValue)

using Sub_mini::AnyValue;
using Sub_mini::DateValue;
using Sub_mini::FixedNumber;
using Sub_mini::ToNumber;

class TestToNumber : public QObject
{
    Q_OBJECT

private slots:
    // Runs after every row, so a locale one row set never reaches the next.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    // Under nb_NO the comma is the decimal separator, and a space or a no-break space groups
    // digits, so "12.5" is not a number there. Text that cannot be read gives 0 rather than an
    // error: empty text, blanks only, trailing letters, a lone sign, a leading separator, or a
    // value out of range.
    void text_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        const QString nb = QStringLiteral("nb_NO");
        const QString en = QStringLiteral("en_US");
        QTest::newRow("nb plain") << nb << "42"
                                  << "42";
        QTest::newRow("nb blanks around") << nb << "  42 "
                                          << "42";
        QTest::newRow("nb decimal comma") << nb << "12,5"
                                          << "12.5";
        QTest::newRow("nb point is no decimal") << nb << "12.5"
                                                << "0";
        QTest::newRow("nb grouping with space") << nb << "1 234 567,25"
                                                << "1234567.25";
        QTest::newRow("nb grouping with no-break space")
            << nb << QString("1\u00a0234,5") << "1234.5";
        QTest::newRow("nb minus") << nb << "-7,25"
                                  << "-7.25";
        QTest::newRow("nb typographic minus") << nb << QString("\u22127,25") << "-7.25";
        QTest::newRow("nb plus") << nb << "+3"
                                 << "3";
        QTest::newRow("nb exponent") << nb << "1,5E3"
                                     << "1500";
        // Four decimals are kept, and a half goes to the even neighbour. 0.123450 is exactly
        // half-way and becomes 0.1234, while 0.123451 is above half and becomes 0.1235.
        QTest::newRow("nb six decimals half to even") << nb << "0,123450"
                                                      << "0.1234";
        QTest::newRow("nb six decimals up") << nb << "0,123451"
                                            << "0.1235";
        QTest::newRow("en decimal point") << en << "12.5"
                                          << "12.5";
        QTest::newRow("en grouping") << en << "1,234.5"
                                     << "1234.5";
        QTest::newRow("en exponent") << en << "-2.5e-2"
                                     << "-0.025";
        QTest::newRow("empty") << en << ""
                               << "0";
        QTest::newRow("blanks only") << en << "   "
                                     << "0";
        QTest::newRow("letters after digits") << en << "12abc"
                                              << "0";
        QTest::newRow("lone sign") << nb << "-"
                                   << "0";
        QTest::newRow("separator at the start") << en << ",5"
                                                << "0";
        QTest::newRow("beyond range") << en << "1e20"
                                      << "0";
        QTest::newRow("digits beyond range") << nb << "100000000000000000000"
                                             << "0";
        QTest::newRow("fourteen digits") << nb << "99999999999999"
                                         << "99999999999999";
        // The scaled value is a qint64 holding ten-thousandths, so the largest whole part is
        // 922337203685477 (9223372036854775807 / 10000). 999999999999999 lies beyond it and gives
        // 0.
        QTest::newRow("fifteen digits within range") << nb << "922337203685477"
                                                     << "922337203685477";
        QTest::newRow("fifteen digits beyond range") << nb << "999999999999999"
                                                     << "0";
        QTest::newRow("digits with leading zeros") << nb << "007"
                                                   << "7";
    }
    void text()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QLocale::setDefault(QLocale(locale));
        // Expected values are always written with a point, even under nb_NO. The comparison
        // therefore relies on fromText reading them the same way whatever locale was set just
        // before.
        QCOMPARE(ToNumber(text), FixedNumber::fromText(expected));
    }

    // The scaled column is the number times 10000. For example, 1.000051 rounds to 1.0001 (10001),
    // true is -1 (-10000), a date serial 40178.5 gives 401785000, and error value 13 gives 130000.
    // Empty, null, false, an object and an out-of-range double all give 0.
    void otherKinds_data()
    {
        QTest::addColumn<AnyValue>("value");
        QTest::addColumn<qint64>("scaled");
        QTest::newRow("empty") << AnyValue() << qint64(0);
        QTest::newRow("null") << AnyValue::null() << qint64(0);
        QTest::newRow("true") << AnyValue::boolean(true) << qint64(-10000);
        QTest::newRow("false") << AnyValue::boolean(false) << qint64(0);
        QTest::newRow("C++ true") << AnyValue(true) << qint64(-10000);
        QTest::newRow("C++ false") << AnyValue(false) << qint64(0);
        QTest::newRow("number rounded") << AnyValue(1.000051) << qint64(10001);
        QTest::newRow("number beyond range") << AnyValue(1e300) << qint64(0);
        // A FixedNumber passes through unchanged, so its maximum keeps every digit instead of
        // going through a double.
        QTest::newRow("fixed number kept exactly")
            << AnyValue(FixedNumber::maximum()) << std::numeric_limits<qint64>::max();
        QTest::newRow("date with time") << AnyValue(DateValue(40178.5)) << qint64(401785000);
        QTest::newRow("error value") << AnyValue(Sub_mini::ErrorValue{13}) << qint64(130000);
        QTest::newRow("object") << AnyValue::object(nullptr) << qint64(0);
    }
    void otherKinds()
    {
        QFETCH(AnyValue, value);
        QFETCH(qint64, scaled);
        QCOMPARE(ToNumber(value).scaled(), scaled);
    }

    // The way back, a number as text: 15 significant digits, the locale's decimal separator,
    // whole numbers written without exponent up to where 15 digits no longer hold them.
    void doubleAsText_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<double>("number");
        QTest::addColumn<QString>("expected");
        const QString nb = QStringLiteral("nb_NO");
        const QString c = QStringLiteral("C");
        QTest::newRow("zero") << c << 0.0 << "0";
        // Negative zero is written without a sign.
        QTest::newRow("negative zero") << c << -0.0 << "0";
        QTest::newRow("whole") << nb << 123.0 << "123";
        QTest::newRow("negative whole") << nb << -123.0 << "-123";
        QTest::newRow("beyond 32 bits") << c << 4294967296.0 << "4294967296";
        QTest::newRow("largest with 15 digits") << nb << 999999999999999.0 << "999999999999999";
        QTest::newRow("smallest with 15 digits") << nb << -999999999999999.0 << "-999999999999999";
        // A whole number of 16 digits no longer fits in 15 significant digits, so it is written
        // with an exponent, which has at least two digits and a sign.
        QTest::newRow("16 digits") << c << 1e15 << "1e+15";
        QTest::newRow("16 digits, negative") << c << -1e15 << "-1e+15";
        // 9007199254740993 is 2^53 + 1, which a double cannot hold, so it becomes
        // 9007199254740992. Cut to 15 significant digits, that gives 9.00719925474099e+15.
        QTest::newRow("beyond 53 bits") << c << 9007199254740993.0 << "9.00719925474099e+15";
        QTest::newRow("huge") << c << 1e300 << "1e+300";
        QTest::newRow("decimals") << c << 2.5 << "2.5";
        QTest::newRow("decimal comma") << nb << -2.5 << "-2,5";
        // 123456789012345.6 has 16 significant digits, and rounding to 15 gives 123456789012346.
        QTest::newRow("rounded to 15 digits") << c << 123456789012345.6 << "123456789012346";
        QTest::newRow("small") << nb << 1e-5 << "1e-05";
        // 0.1 + 0.2 is 0.30000000000000004 as a double. At 15 significant digits that is
        // 0.300000000000000, and with the trailing zeros dropped it is written as 0,3 with nb_NO's
        // comma.
        QTest::newRow("sum of tenths") << nb << 0.1 + 0.2 << "0,3";
    }

    void doubleAsText()
    {
        QFETCH(QString, locale);
        QFETCH(double, number);
        QFETCH(QString, expected);
        QLocale::setDefault(QLocale(locale));
        QCOMPARE(AnyValue(number).toText(), expected);
    }

    // Numbers as a database driver gives them are numbers, written as numbers are, whatever
    // type the driver chose.
    void databaseNumberAsText_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("expected");
        // Integers of every width, including unsigned ones beyond 63 bits, become numbers written
        // by the same rule as doubles. For example, 9223372036854775807 is written as
        // 9.22337203685478e+18.
        QTest::newRow("integer") << QVariant(qlonglong(1234)) << "1234";
        QTest::newRow("negative integer") << QVariant(qlonglong(-42)) << "-42";
        QTest::newRow("integer zero") << QVariant(qlonglong(0)) << "0";
        QTest::newRow("integer, 15 digits")
            << QVariant(qlonglong(999999999999999)) << "999999999999999";
        QTest::newRow("integer, 16 digits") << QVariant(qlonglong(1000000000000000)) << "1e+15";
        QTest::newRow("integer beyond 53 bits")
            << QVariant(qlonglong(9007199254740993)) << "9.00719925474099e+15";
        QTest::newRow("largest integer")
            << QVariant(std::numeric_limits<qlonglong>::max()) << "9.22337203685478e+18";
        QTest::newRow("smallest integer")
            << QVariant(std::numeric_limits<qlonglong>::min()) << "-9.22337203685478e+18";
        QTest::newRow("32-bit integer") << QVariant(int(-7)) << "-7";
        QTest::newRow("unsigned beyond 63 bits")
            << QVariant(std::numeric_limits<qulonglong>::max()) << "1.84467440737096e+19";
        QTest::newRow("float") << QVariant(2.5) << "2.5";
    }

    void databaseNumberAsText()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, expected);
        QLocale::setDefault(QLocale::c());
        const AnyValue any = AnyValue::fromVariant(value);
        // Every row must come back as a Number, whatever type the QVariant held.
        QCOMPARE(any.kind(), AnyValue::Kind::Number);
        QCOMPARE(any.toText(), expected);
    }
};

// No application object is created, because nothing here shows widgets or needs events.
QTEST_APPLESS_MAIN(TestToNumber)
#include "test_to_number.moc"
