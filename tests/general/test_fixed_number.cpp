/*
 * Checks Sub_mini::FixedNumber, whose scaled() value is the number times 10000 held in a qint64,
 * so four decimals are kept and the range is the qint64 range divided by 10000. Text, doubles and
 * scaled integers go in, and 16-bit integers, 32-bit integers and text come out. Rounding goes
 * half to even at every step. Malformed input throws std::invalid_argument, and values beyond the
 * range throw std::overflow_error.
 */
#include "sub_mini.h"

#include <QTest>

#include <stdexcept>

using Sub_mini::FixedNumber;

class TestFixedNumber : public QObject
{
    Q_OBJECT

private slots:
    void fromText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("scaled");
        // Scaling by 10000 turns 42 into 420000 and -12.5 into -125000.
        QTest::newRow("integer") << "42" << qint64(420000);
        QTest::newRow("negative") << "-12.5" << qint64(-125000);
        QTest::newRow("plus sign") << "+7" << qint64(70000);
        QTest::newRow("leading point") << ".25" << qint64(2500);
        QTest::newRow("trailing point") << "5." << qint64(50000);
        // The exponent applies before scaling: 1.5e3 is 1500, which scales to 15000000.
        QTest::newRow("exponent") << "1.5e3" << qint64(15000000);
        QTest::newRow("negative exponent") << "25E-2" << qint64(2500);
        // 0.00005 is exactly half a step of 0.0001, so it goes to the even 0, while 0.00015 is 1.5
        // steps and goes to 2.
        QTest::newRow("half below even stays") << "0.00005" << qint64(0);
        QTest::newRow("half above odd goes up") << "0.00015" << qint64(2);
        QTest::newRow("over half goes up") << "0.000051" << qint64(1);
        // 1.234567 is 12345.67 steps, which is above half, so it rounds to 12346.
        QTest::newRow("six decimals") << "1.234567" << qint64(12346);
        // -20002.5 steps is a tie and goes to the even -20002.
        QTest::newRow("negative half to even") << "-2.00025" << qint64(-20002);
        // A huge exponent is accepted when the value still ends at zero.
        QTest::newRow("tiny exponent") << "1e-999999" << qint64(0);
        QTest::newRow("zero with huge exponent") << "0e999999" << qint64(0);
        // 922337203685477.58074 is 9223372036854775807.4 steps, which rounds down onto the
        // maximum.
        QTest::newRow("maximum") << "922337203685477.5807" << std::numeric_limits<qint64>::max();
        QTest::newRow("minimum") << "-922337203685477.5808" << std::numeric_limits<qint64>::min();
        QTest::newRow("rounds to maximum")
            << "922337203685477.58074" << std::numeric_limits<qint64>::max();
    }
    void fromText()
    {
        QFETCH(QString, text);
        QFETCH(qint64, scaled);
        QCOMPARE(FixedNumber::fromText(text).scaled(), scaled);
    }

    void fromTextRefuses_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("overflow");
        QTest::newRow("empty") << "" << false;
        // Surrounding blanks are not skipped.
        QTest::newRow("blank") << " 1" << false;
        QTest::newRow("letters after") << "12abc" << false;
        QTest::newRow("lone sign") << "-" << false;
        QTest::newRow("lone point") << "." << false;
        QTest::newRow("exponent without digits") << "1e" << false;
        QTest::newRow("two points") << "1.2.3" << false;
        // One step past either end, or any larger magnitude, counts as an overflow rather than as
        // malformed text.
        QTest::newRow("above maximum") << "922337203685477.5808" << true;
        QTest::newRow("below minimum") << "-922337203685477.5809" << true;
        QTest::newRow("huge exponent") << "1e30" << true;
    }
    void fromTextRefuses()
    {
        QFETCH(QString, text);
        QFETCH(bool, overflow);
        if (overflow)
            QVERIFY_THROWS_EXCEPTION(std::overflow_error, FixedNumber::fromText(text));
        else
            QVERIFY_THROWS_EXCEPTION(std::invalid_argument, FixedNumber::fromText(text));
    }

    void fromDouble_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<qint64>("scaled");
        QTest::newRow("whole") << 3.0 << qint64(30000);
        QTest::newRow("quarter") << -0.25 << qint64(-2500);
        // No double is exactly half a ten-thousandth; this one lies just above it.
        QTest::newRow("just above half") << 0.00125 << qint64(13);
        // 2.718281 is 27182.81 steps, rounded to 27183.
        QTest::newRow("six decimals") << 2.718281 << qint64(27183);
        // This value is close to the minimum yet inside it, so it converts instead of overflowing.
        QTest::newRow("near minimum") << -922337203685477.5 << qint64(-9223372036854775000);
    }
    void fromDouble()
    {
        QFETCH(double, value);
        QFETCH(qint64, scaled);
        QCOMPARE(FixedNumber::fromDouble(value).scaled(), scaled);
    }

    void fromDoubleRefuses()
    {
        // 1e15 exceeds the largest value, which is about 9.22e14; NaN is refused as invalid rather
        // than as an overflow.
        QVERIFY_THROWS_EXCEPTION(std::overflow_error, FixedNumber::fromDouble(1e15));
        QVERIFY_THROWS_EXCEPTION(std::overflow_error, FixedNumber::fromDouble(-1e300));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, FixedNumber::fromDouble(std::nan("")));
    }

    void narrowing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("int16"); // -1 with overflow16 set means it overflows
        QTest::addColumn<bool>("overflow16");
        QTest::addColumn<qint64>("int32");
        QTest::addColumn<bool>("overflow32");
        // Narrowing also rounds half to even: 12.5 gives 12, 13.5 gives 14 and -2.5 gives -2.
        QTest::newRow("half to even down") << "12.5" << qint64(12) << false << qint64(12) << false;
        QTest::newRow("half to even up") << "13.5" << qint64(14) << false << qint64(14) << false;
        QTest::newRow("negative half") << "-2.5" << qint64(-2) << false << qint64(-2) << false;
        QTest::newRow("just over half") << "2.5001" << qint64(3) << false << qint64(3) << false;
        QTest::newRow("int16 maximum")
            << "32767.4999" << qint64(32767) << false << qint64(32767) << false;
        // 32767.5 ties to the even 32768, one past the 16-bit maximum, yet it still fits in 32
        // bits.
        QTest::newRow("int16 beyond by half")
            << "32767.5" << qint64(0) << true << qint64(32768) << false;
        // -32768.5 ties to the even -32768, which is still inside 16 bits; one step lower rounds
        // to -32769 and overflows.
        QTest::newRow("int16 minimum")
            << "-32768.5" << qint64(-32768) << false << qint64(-32768) << false;
        QTest::newRow("int16 below")
            << "-32768.5001" << qint64(0) << true << qint64(-32769) << false;
        QTest::newRow("int32 maximum")
            << "2147483647.4" << qint64(0) << true << qint64(2147483647) << false;
        // 2147483647.5 ties to 2147483648, which is past the 32-bit maximum.
        QTest::newRow("int32 beyond") << "2147483647.5" << qint64(0) << true << qint64(0) << true;
        QTest::newRow("int32 minimum")
            << "-2147483648.5" << qint64(0) << true << qint64(-2147483648LL) << false;
        QTest::newRow("int32 below") << "-2147483649" << qint64(0) << true << qint64(0) << true;
    }
    void narrowing()
    {
        QFETCH(QString, text);
        QFETCH(qint64, int16);
        QFETCH(bool, overflow16);
        QFETCH(qint64, int32);
        QFETCH(bool, overflow32);
        const FixedNumber number = FixedNumber::fromText(text);
        // The flags choose between expecting the exception and comparing the value.
        if (overflow16)
            QVERIFY_THROWS_EXCEPTION(std::overflow_error, number.toInt16());
        else
            QCOMPARE(number.toInt16(), int16);
        if (overflow32)
            QVERIFY_THROWS_EXCEPTION(std::overflow_error, number.toInt32());
        else
            QCOMPARE(number.toInt32(), int32);
    }

    void toString_data()
    {
        QTest::addColumn<qint64>("scaled");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << "0";
        QTest::newRow("fraction") << qint64(-125000) << "-12.5";
        QTest::newRow("smallest step") << qint64(1) << "0.0001";
        // Trailing zeros are dropped, so 0 prints as "0" and -125000 as "-12.5", while the minimum
        // needs all four decimals.
        QTest::newRow("minimum") << std::numeric_limits<qint64>::min() << "-922337203685477.5808";
    }
    void toString()
    {
        QFETCH(qint64, scaled);
        QFETCH(QString, text);
        QCOMPARE(FixedNumber::fromScaled(scaled).toString(), text);
        // Parsing the text again must give the same scaled value.
        QCOMPARE(FixedNumber::fromText(text).scaled(), scaled);
    }
};

QTEST_APPLESS_MAIN(TestFixedNumber)
#include "test_fixed_number.moc"
