/*
 * Implements a fixed-point number held as a signed 64-bit count of ten-thousandths. Decimal text
 * is split into sign, significant digits and a power of ten. It is then scaled in a 128-bit
 * intermediate, so range checks run before fromWide narrows it to 64 bits. Text, doubles and
 * integer narrowing all round halves to the even neighbour. Overflow throws std::overflow_error;
 * malformed text and NaN throw std::invalid_argument.
 */
#include "sub_mini_core.h"

#include <cfenv>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace Sub_mini {

namespace {

using Wide = __int128;

// Both bounds are held as the wide type so that an overflowing intermediate can be compared before
// it is narrowed.
constexpr Wide MaxScaled = std::numeric_limits<qint64>::max();
constexpr Wide MinScaled = std::numeric_limits<qint64>::min();

[[noreturn]] void throwOverflow()
{
    throw std::overflow_error("Overflow: the number is outside the range of a fixed number");
}

FixedNumber fromWide(Wide scaled)
{
    if (scaled > MaxScaled || scaled < MinScaled)
        throwOverflow();
    return FixedNumber::fromScaled(static_cast<qint64>(scaled));
}

// A decimal text split into its significant digits and the power of ten they are scaled by:
// value = sign * digits * 10^exponent.
struct DecimalParts
{
    bool negative = false;
    QString digits;
    qint64 exponent = 0;
};

// Accepts an optional sign, digits with an optional point and an optional exponent, and needs at
// least one digit before the exponent. For example, "-1.25e2" gives negative, digits "125" and
// exponent -2+2 = 0.
DecimalParts splitDecimalText(const QString &text)
{
    const auto invalid = [&] {
        return std::invalid_argument("Type mismatch: '" + text.toStdString() + "' is no number");
    };
    DecimalParts parts;
    qsizetype i = 0;
    const qsizetype n = text.size();
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        parts.negative = text[i++] == u'-';
    bool anyDigit = false;
    // isDigit also accepts digits of other scripts; the code-point check keeps to ASCII 0-9.
    for (; i < n && text[i].isDigit() && text[i].unicode() < 128; ++i, anyDigit = true)
        parts.digits += text[i];
    if (i < n && text[i] == u'.') {
        for (++i; i < n && text[i].isDigit() && text[i].unicode() < 128; ++i, anyDigit = true) {
            parts.digits += text[i];
            --parts.exponent;
        }
    }
    if (!anyDigit)
        throw invalid();
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < n && (text[i] == u'+' || text[i] == u'-'))
            negativeExponent = text[i++] == u'-';
        // An "e" with nothing after it, or only a sign, is no number.
        if (i == n)
            throw invalid();
        qint64 exponent = 0;
        for (; i < n && text[i].isDigit() && text[i].unicode() < 128; ++i) {
            // Beyond a million the value is zero or an overflow either way.
            exponent = std::min<qint64>(exponent * 10 + text[i].digitValue(), 1'000'000);
        }
        parts.exponent += negativeExponent ? -exponent : exponent;
    }
    if (i != n)
        throw invalid();
    // Stripping leading zeros lets the digit count measure significant digits. A text of zeros
    // only, such as "0.00", leaves the digits empty, which fromText returns as zero.
    while (parts.digits.startsWith(u'0'))
        parts.digits.remove(0, 1);
    return parts;
}

// Rounds the digits dropped below the fourth decimal: a half goes to the even neighbour.
bool roundsUp(Wide kept, QStringView dropped)
{
    // Kept 12 with dropped "5" stays 12, kept 13 becomes 14, and dropped "50001" always rounds up.
    if (dropped.isEmpty() || dropped[0] < u'5')
        return false;
    if (dropped[0] > u'5')
        return true;
    for (QChar c : dropped.mid(1)) {
        if (c != u'0')
            return true;
    }
    return kept % 2 != 0;
}

} // namespace

FixedNumber FixedNumber::fromText(const QString &text)
{
    const DecimalParts parts = splitDecimalText(text);
    if (parts.digits.isEmpty())
        return {};
    // For example, "1.5" has digits "15" and exponent -1, so the shift is 3 and the scaled value
    // is 15000.
    const qint64 shift = parts.exponent + 4; // power of ten applied to the digits, in 1/10000
    const qint64 digitCount = parts.digits.size();
    Wide scaled = 0;
    if (shift >= 0) {
        // More than 19 digits exceeds 2^63 for sure; up to 19 fit the wide type, and fromWide
        // makes the exact check.
        if (digitCount + shift > 19)
            throwOverflow();
        for (QChar c : parts.digits)
            scaled = scaled * 10 + c.digitValue();
        for (qint64 k = 0; k < shift; ++k)
            scaled *= 10;
    } else {
        // For example, "1.23456" gives the shift -1, so 5 digits are kept (12345) and "6" is
        // dropped, which rounds the value to 12346.
        const qint64 keptCount = std::max<qint64>(digitCount + shift, 0);
        if (keptCount > 19)
            throwOverflow();
        for (QChar c : QStringView(parts.digits).left(keptCount))
            scaled = scaled * 10 + c.digitValue();
        // Digits dropped entirely to the left of the kept ones count as leading zeros.
        const QString dropped =
            QString(keptCount == 0 ? -(digitCount + shift) : 0, u'0') + parts.digits.mid(keptCount);
        // "0.00005" keeps no digit and drops "5", so the value stays 0 (the even neighbour).
        // "0.000005" drops "05" and gives 0 too.
        if (roundsUp(scaled, dropped))
            ++scaled;
    }
    // Negating after the range is built lets the magnitude 2^63 reach the minimum, as in
    // "-922337203685477.5808".
    return fromWide(parts.negative ? -scaled : scaled);
}

FixedNumber FixedNumber::fromDouble(double value)
{
    if (std::isnan(value))
        throw std::invalid_argument("Invalid procedure call: not a number");
    const long double scaledValue = static_cast<long double>(value) * Scale;
    // 2^63 is the first value beyond the range on either side, -2^63 itself is inside.
    const long double limit = 9223372036854775808.0L;
    // The lower bound admits values just beyond -2^63 that may still round onto it; the check
    // after rounding decides.
    if (!(scaledValue < limit) || scaledValue < -limit - 0.5L)
        throwOverflow();
    // The caller's rounding mode is restored afterwards. To-nearest breaks ties to even, as the
    // text path does.
    const int previousMode = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const long double rounded = std::nearbyintl(scaledValue);
    std::fesetround(previousMode);
    if (!(rounded < limit) || rounded < -limit)
        throwOverflow();
    return fromScaled(static_cast<qint64>(rounded));
}

double FixedNumber::toDouble() const
{
    // The division is done in long double before the result is narrowed to double.
    return static_cast<double>(static_cast<long double>(m_scaled) / Scale);
}

namespace {

// The nearest integer to scaled / Scale, a half going to the even neighbour.
qint64 roundToInteger(qint64 scaled)
{
    // Integer division truncates toward zero, so the remainder carries the sign of scaled. For
    // example, -25000 gives quotient -2 and remainder -5000, an exact half with an even quotient,
    // so the result stays -2; 15000 gives 2.
    qint64 quotient = scaled / FixedNumber::Scale;
    const qint64 remainder = scaled % FixedNumber::Scale;
    const qint64 half = FixedNumber::Scale / 2;
    const qint64 distance = remainder < 0 ? -remainder : remainder;
    if (distance > half || (distance == half && quotient % 2 != 0))
        quotient += remainder < 0 ? -1 : 1;
    return quotient;
}

template <typename Integer> Integer narrow(qint64 scaled)
{
    const qint64 value = roundToInteger(scaled);
    // Rounding comes before the range check: 32767.4 fits a qint16, while 32767.5 rounds to 32768
    // and throws.
    if (value < std::numeric_limits<Integer>::min() || value > std::numeric_limits<Integer>::max())
        throw std::overflow_error("Overflow: the number is outside the integer's range");
    return static_cast<Integer>(value);
}

} // namespace

qint16 FixedNumber::toInt16() const
{
    return narrow<qint16>(m_scaled);
}

qint32 FixedNumber::toInt32() const
{
    return narrow<qint32>(m_scaled);
}

QString FixedNumber::toString() const
{
    const bool negative = m_scaled < 0;
    // Work on the magnitude as unsigned so that the minimum has one too.
    const quint64 magnitude = negative ? quint64(0) - quint64(m_scaled) : quint64(m_scaled);
    QString text = QString::number(magnitude / Scale);
    // The fraction is padded to four digits, then its trailing zeros are cut. Scaled 10500 gives
    // "0500", then "05", so the text is "1.05".
    if (const quint64 fraction = magnitude % Scale) {
        QString decimals = QString::number(fraction).rightJustified(4, u'0');
        while (decimals.endsWith(u'0'))
            decimals.chop(1);
        text += u'.' + decimals;
    }
    return negative ? u'-' + text : text;
}

} // namespace Sub_mini
