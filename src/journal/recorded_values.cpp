#include "recorded_values.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <limits>

namespace Journal {
namespace {

// Whole numbers up to this size are exact in a double, as older entries wrote them.
constexpr double ExactWholeNumbers = 9007199254740992.0;

void AppendCodePoint(char32_t code, QByteArray &bytes)
{
    if (code < 0x80) {
        bytes.append(char(code));
        return;
    }
    const int extra = code < 0x800 ? 1 : code < 0x10000 ? 2 : 3;
    const uchar lead[] = {0, 0xC0, 0xE0, 0xF0};
    bytes.append(char(lead[extra] | (code >> (6 * extra))));
    for (int shift = 6 * (extra - 1); shift >= 0; shift -= 6)
        bytes.append(char(0x80 | ((code >> shift) & 0x3F)));
}

// UTF-8, with a lone surrogate in the three-byte form UTF-8 would give its code point, so that
// every UTF-16 text, valid or not, has bytes of its own.
QByteArray TextBytes(QStringView text)
{
    QByteArray bytes;
    bytes.reserve(text.size() * 3);
    for (qsizetype at = 0; at < text.size(); ++at) {
        char32_t code = text[at].unicode();
        if (QChar::isHighSurrogate(code) && at + 1 < text.size() && text[at + 1].isLowSurrogate())
            code = QChar::surrogateToUcs4(char16_t(code), text[++at].unicode());
        AppendCodePoint(code, bytes);
    }
    return bytes;
}

// The code point of the sequence at bytes[at], with the bytes it takes beyond the first in
// extra; false for a byte that starts no sequence of the form TextBytes writes.
bool CodePointAt(const QByteArray &bytes, qsizetype at, char32_t &code, int &extra)
{
    const uchar lead = uchar(bytes[at]);
    code = lead;
    extra = 0;
    if (lead < 0x80)
        return true;
    if (lead < 0xC2 || lead > 0xF4)
        return false;
    extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
    if (at + extra >= bytes.size())
        return false;
    code = lead & (0x3F >> extra);
    for (int index = 1; index <= extra; ++index) {
        const uchar next = uchar(bytes[at + index]);
        if ((next & 0xC0) != 0x80)
            return false;
        code = (code << 6) | (next & 0x3F);
    }
    const char32_t least[] = {0, 0x80, 0x800, 0x10000};
    return code >= least[extra] && code <= 0x10FFFF;
}

// The text of TextBytes' bytes; a byte that fits no sequence reads as U+FFFD.
QString TextOf(const QByteArray &bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (qsizetype at = 0; at < bytes.size(); ++at) {
        char32_t code = 0;
        int extra = 0;
        if (!CodePointAt(bytes, at, code, extra)) {
            text.append(QChar::ReplacementCharacter);
            continue;
        }
        if (code >= 0x10000)
            text.append(QChar::fromUcs4(code));
        else
            text.append(QChar(char16_t(code)));
        at += extra;
    }
    return text;
}

QString RealText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    // QString::number drops the sign of a negative zero.
    const QString digits = QString::number(value, 'g', QLocale::FloatingPointShortest);
    return value == 0 && std::signbit(value) ? u'-' + digits : digits;
}

double RealOf(const QString &text)
{
    if (text == u"NaN")
        return std::numeric_limits<double>::quiet_NaN();
    if (text == u"Infinity" || text == u"-Infinity")
        return text.startsWith(u'-') ? -std::numeric_limits<double>::infinity()
                                     : std::numeric_limits<double>::infinity();
    return text.toDouble();
}

QVariant IntegerOf(const QString &digits)
{
    bool isSigned = false;
    const qlonglong value = digits.toLongLong(&isSigned);
    return isSigned ? QVariant(value) : QVariant(digits.toULongLong());
}

QJsonObject Typed(const char *type, const QJsonValue &value)
{
    return {{QLatin1StringView(type), value}};
}

QJsonValue Text(const QString &text)
{
    return QJsonObject{
        {QStringLiteral("text"), text},
        {QStringLiteral("hex"), QString::fromLatin1(TextBytes(text).toHex().toUpper())}};
}

// A value of an older entry, or one this reader does not know, as Qt reads it.
QVariant PlainValueOf(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Double: {
        const double number = value.toDouble();
        if (std::trunc(number) == number && std::fabs(number) <= ExactWholeNumbers)
            return qlonglong(number);
        return number;
    }
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Bool:
        return value.toBool();
    case QJsonValue::Object:
    case QJsonValue::Array:
        return QString::fromUtf8(
            QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).chopped(1).mid(1));
    default:
        return {};
    }
}

} // namespace

QJsonValue RecordedValue(const QVariant &value)
{
    if (value.isNull())
        return QJsonValue();
    switch (value.typeId()) {
    case QMetaType::Bool:
        return Typed("boolean", value.toBool());
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return Typed("integer", value.toString());
    case QMetaType::Float:
    case QMetaType::Double:
        return Typed("real", RealText(value.toDouble()));
    case QMetaType::QByteArray:
        return Typed("blob", QString::fromLatin1(value.toByteArray().toHex().toUpper()));
    default:
        return Text(value.toString());
    }
}

QVariant ValueOf(const QJsonValue &recorded)
{
    const QJsonObject typed = recorded.toObject();
    if (typed.size() == 1 && typed.contains(u"integer"))
        return IntegerOf(typed[u"integer"].toString());
    if (typed.size() == 1 && typed.contains(u"real"))
        return RealOf(typed[u"real"].toString());
    if (typed.size() == 1 && typed.contains(u"blob"))
        return QByteArray::fromHex(typed[u"blob"].toString().toLatin1());
    if (typed.size() == 1 && typed.contains(u"boolean"))
        return typed[u"boolean"].toBool();
    if (typed.size() == 2 && typed.contains(u"text") && typed.contains(u"hex"))
        return TextOf(QByteArray::fromHex(typed[u"hex"].toString().toLatin1()));
    return PlainValueOf(recorded);
}

} // namespace Journal
