#include "sub_mini_core.h"

#include <QDateTime>
#include <QLocale>
#include <QObject>

#include <cmath>
#include <stdexcept>

#include "locale_formats.h"

namespace Sub_mini {

namespace {

[[noreturn]] void throwTypeMismatch(const char *wanted)
{
    throw std::invalid_argument(std::string("Type mismatch: the value is not ") + wanted);
}

// A double as 15 significant digits, with the locale's decimal separator. A whole number below
// 10^15 has no more digits than that and no exponent, so it is written as the integer it is: much
// cheaper than the general conversion, and such numbers (the ids of every lookup) are by far the
// most common.
QString doubleText(double number)
{
    constexpr double wholeDigitsLimit = 1e15;
    if (std::trunc(number) == number && std::abs(number) < wholeDigitsLimit)
        return QString::number(qint64(number));
    return QString::number(number, 'g', 15).replace(u'.', QLocale().decimalPoint());
}

} // namespace

AnyValue AnyValue::null()
{
    return AnyValue(Storage(NullTag{}));
}

AnyValue AnyValue::boolean(bool truth)
{
    return AnyValue(Storage(truth));
}

AnyValue AnyValue::object(QObject *object)
{
    return AnyValue(Storage(QPointer<QObject>(object)));
}

AnyValue AnyValue::fromVariant(const QVariant &value)
{
    if (!value.isValid())
        return {};
    if (value.isNull())
        return null();
    switch (value.typeId()) {
    case QMetaType::Bool:
        return boolean(value.toBool());
    case QMetaType::LongLong:
        // What a database gives for an integer, read as it is stored: toDouble() would look up a
        // conversion for the same double.
        return AnyValue(double(value.toLongLong()));
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::Float:
    case QMetaType::Double:
        return AnyValue(value.toDouble());
    case QMetaType::QDate:
        return DateValue::fromDateTime(value.toDate());
    case QMetaType::QDateTime: {
        const QDateTime dateTime = value.toDateTime();
        return DateValue::fromDateTime(dateTime.date(), dateTime.time());
    }
    case QMetaType::QObjectStar:
        return object(value.value<QObject *>());
    case QMetaType::QString:
        return AnyValue(value.toString());
    default:
        break;
    }
    if (value.canConvert<QObject *>())
        return object(value.value<QObject *>());
    return AnyValue(value.toString());
}

AnyValue::Kind AnyValue::kind() const
{
    // One overload per alternative and no catch-all: a new alternative fails to compile here
    // until it is given its kind.
    struct KindOf
    {
        Kind operator()(std::monostate) const { return Kind::Empty; }
        Kind operator()(NullTag) const { return Kind::Null; }
        Kind operator()(double) const { return Kind::Number; }
        Kind operator()(FixedNumber) const { return Kind::Number; }
        Kind operator()(const QString &) const { return Kind::Text; }
        Kind operator()(bool) const { return Kind::Boolean; }
        Kind operator()(DateValue) const { return Kind::Date; }
        Kind operator()(ErrorValue) const { return Kind::Error; }
        Kind operator()(const QPointer<QObject> &) const { return Kind::Object; }
    };
    return std::visit(KindOf{}, m_value);
}

double AnyValue::numberAsDouble() const
{
    if (const auto *number = std::get_if<double>(&m_value))
        return *number;
    if (const auto *number = std::get_if<FixedNumber>(&m_value))
        return number->toDouble();
    throwTypeMismatch("a number");
}

FixedNumber AnyValue::numberAsFixed() const
{
    if (const auto *number = std::get_if<FixedNumber>(&m_value))
        return *number;
    return FixedNumber::fromDouble(numberAsDouble());
}

QString AnyValue::text() const
{
    if (const auto *text = std::get_if<QString>(&m_value))
        return *text;
    throwTypeMismatch("a text");
}

bool AnyValue::truth() const
{
    if (const auto *truth = std::get_if<bool>(&m_value))
        return *truth;
    throwTypeMismatch("a truth value");
}

DateValue AnyValue::date() const
{
    if (const auto *date = std::get_if<DateValue>(&m_value))
        return *date;
    throwTypeMismatch("a date");
}

ErrorValue AnyValue::error() const
{
    if (const auto *error = std::get_if<ErrorValue>(&m_value))
        return *error;
    throwTypeMismatch("an error value");
}

QObject *AnyValue::object() const
{
    if (const auto *object = std::get_if<QPointer<QObject>>(&m_value))
        return object->data();
    throwTypeMismatch("an object");
}

QString AnyValue::toText() const
{
    switch (kind()) {
    case Kind::Empty:
        return {};
    case Kind::Text:
        return text();
    case Kind::Boolean:
        return truth() ? QStringLiteral("True") : QStringLiteral("False");
    case Kind::Number:
        // Both kinds of number are written alike: a plain '-' even where the locale's own minus
        // sign is typographic, and only the decimal separator taken from the locale.
        if (const auto *number = std::get_if<FixedNumber>(&m_value))
            return number->toString().replace(u'.', QLocale().decimalPoint());
        return doubleText(numberAsDouble());
    case Kind::Date:
        return LocaleDateTimeText(date());
    case Kind::Null:
        throw std::invalid_argument("Invalid use of Null");
    case Kind::Error:
    case Kind::Object:
        break;
    }
    throwTypeMismatch("convertible to text");
}

} // namespace Sub_mini
