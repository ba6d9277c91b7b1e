// Module Sub_mini: the value types its routines take and give. Callers include sub_mini.h.
#pragma once

#include <QDate>
#include <QPointer>
#include <QString>
#include <QTime>
#include <QVariant>
#include <QtGlobal>

#include <compare>
#include <concepts>
#include <limits>
#include <variant>

class QObject;

namespace Sub_mini {

// ---------------------------------------------------------------------------------------------
// Shared value types

// Exact signed fixed-point number with four decimal places: a 64-bit count of ten-thousandths,
// from -922,337,203,685,477.5808 to 922,337,203,685,477.5807.
class FixedNumber
{
public:
    static constexpr qint64 Scale = 10000;

    constexpr FixedNumber() = default;

    static constexpr FixedNumber fromScaled(qint64 scaled)
    {
        FixedNumber number;
        number.m_scaled = scaled;
        return number;
    }
    // Rounds to four decimals, a half going to the even neighbour. Throws std::overflow_error
    // outside the range and std::invalid_argument for a NaN.
    static FixedNumber fromDouble(double value);
    // Reads a plain decimal text exactly: an optional sign, digits with an optional '.' and
    // decimals, an optional exponent ("-12.5", "1e3", ".25"). No blanks, no grouping, no locale.
    // Rounds to four decimals, a half going to the even neighbour. Throws std::invalid_argument
    // for any other text and std::overflow_error outside the range.
    static FixedNumber fromText(const QString &text);

    static constexpr FixedNumber minimum()
    {
        return fromScaled(std::numeric_limits<qint64>::min());
    }
    static constexpr FixedNumber maximum()
    {
        return fromScaled(std::numeric_limits<qint64>::max());
    }

    // The count of ten-thousandths.
    constexpr qint64 scaled() const { return m_scaled; }
    double toDouble() const;
    // Round to the nearest integer, a half going to the even neighbour; std::overflow_error
    // outside the integer's range.
    qint16 toInt16() const;
    qint32 toInt32() const;
    // Plain decimal text with '.' and no trailing zeros: "-12.5", "3", "0.0001".
    QString toString() const;

    friend constexpr auto operator<=>(FixedNumber, FixedNumber) = default;

private:
    qint64 m_scaled = 0;
};

// Date and time as a count of days since 30 December 1899, the time of day as the fraction.
// Before the zero date the integer part still counts the day and the fraction, read without its
// sign, is the time of day: -1.25 is 29 December 1899 at 06:00.
class DateValue
{
public:
    // 1 January 100 and the first day after 31 December 9999.
    static constexpr double FirstValidSerial = -657434.0;
    static constexpr double EndOfValidSerials = 2958466.0;

    constexpr DateValue() = default;
    constexpr explicit DateValue(double serial) : m_serial(serial) {}

    // Throws std::out_of_range for a date outside 1 January 100 to 31 December 9999 or an invalid
    // QDate. The time is kept to the millisecond.
    static DateValue fromDateTime(QDate date, QTime time = QTime(0, 0));

    constexpr double serial() const { return m_serial; }
    bool isValid() const;
    // The calendar day and the time of day; an invalid date gives an invalid QDate.
    QDate date() const;
    QTime time() const;

    friend constexpr auto operator<=>(DateValue, DateValue) = default;

private:
    double m_serial = 0.0;
};

// An error value, as a routine hands back a failure in place of a value.
struct ErrorValue
{
    qint32 number = 0;
    friend constexpr bool operator==(ErrorValue, ErrorValue) = default;
};

// A tagged value: empty (nothing assigned), null (explicitly no value), a number, a text, a truth
// value, a date, an error value or an object reference. Empty and null are distinct.
class AnyValue
{
public:
    enum class Kind { Empty, Null, Number, Text, Boolean, Date, Error, Object };

    AnyValue() = default;
    AnyValue(double number) : m_value(number) {}
    // A C++ bool is a truth value, never the number 1. Being a template, this constructor takes
    // bool alone: other arithmetic types and pointers never convert to it.
    template <std::same_as<bool> Truth> AnyValue(Truth truth) : m_value(bool(truth)) {}
    AnyValue(FixedNumber number) : m_value(number) {}
    AnyValue(const QString &text) : m_value(text) {}
    AnyValue(DateValue date) : m_value(date) {}
    AnyValue(ErrorValue error) : m_value(error) {}

    static AnyValue null();
    static AnyValue boolean(bool truth);
    static AnyValue object(QObject *object);
    // A database or meta-object value: an invalid QVariant is empty, a null one is null, numbers,
    // texts, truth values, dates and QObject pointers map to their kinds. Other types become text.
    static AnyValue fromVariant(const QVariant &value);

    Kind kind() const;
    bool isEmpty() const { return kind() == Kind::Empty; }
    bool isNull() const { return kind() == Kind::Null; }

    // Raw access; each throws std::invalid_argument when the value is of another kind.
    // A number kept as a double comes back as stored; use ToNumber for the forgiving conversion.
    double numberAsDouble() const;
    // A number as a FixedNumber: exact when it was stored as one, rounded from a double otherwise.
    FixedNumber numberAsFixed() const;
    QString text() const;
    bool truth() const;
    DateValue date() const;
    ErrorValue error() const;
    // A null object reference comes back as nullptr; so does an object since destroyed.
    QObject *object() const;

    // The value written as text under the default locale: empty gives the empty text, a number
    // its shortest text with the locale's decimal separator and no grouping, a truth value "True"
    // or "False", a date the locale's short date (with the time when it has one). Null, an error
    // value and an object reference throw std::invalid_argument.
    QString toText() const;

private:
    struct NullTag
    {
        friend constexpr bool operator==(NullTag, NullTag) = default;
    };
    using Storage = std::variant<std::monostate, NullTag, double, FixedNumber, QString, bool,
                                 DateValue, ErrorValue, QPointer<QObject>>;
    explicit AnyValue(Storage value) : m_value(std::move(value)) {}
    Storage m_value;
};

} // namespace Sub_mini
