#include "locale_number.h"

#include <QLocale>

#include <algorithm>
#include <stdexcept>

namespace Sub_mini {

namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == QChar::Nbsp;
}

// Spaces stand for the group separator where the locale groups with a space of some width.
bool isGroupSeparator(QChar c, const QString &groupSeparator)
{
    if (c == groupSeparator)
        return true;
    return groupSeparator.front().isSpace() && (c == u' ' || c.isSpace());
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Rewrites a number written under the locale as plain decimal text for FixedNumber::fromText:
// drops the blanks around it and the group separators between integer digits, and turns the
// locale's decimal separator into '.'. Signs and exponents are checked by fromText.
QString plainDecimalText(const QString &localText)
{
    const QLocale locale;
    const QString decimalPoint = locale.decimalPoint();
    const QString groupSeparator = locale.groupSeparator();
    const QString minus = locale.negativeSign();
    const QString plus = locale.positiveSign();

    qsizetype begin = 0;
    qsizetype end = localText.size();
    while (begin < end && isBlank(localText[begin]))
        ++begin;
    while (end > begin && isBlank(localText[end - 1]))
        --end;

    QString plain;
    bool inIntegerPart = true;
    for (qsizetype i = begin; i < end; ++i) {
        const QChar c = localText[i];
        const bool betweenDigits = i > begin && i + 1 < end && isAsciiDigit(localText[i - 1]) &&
                                   isAsciiDigit(localText[i + 1]);
        if (inIntegerPart && betweenDigits && !groupSeparator.isEmpty() &&
            isGroupSeparator(c, groupSeparator))
            continue;
        if (QStringView(localText).mid(i).startsWith(decimalPoint)) {
            plain += u'.';
            i += decimalPoint.size() - 1;
            inIntegerPart = false;
        } else if (i == begin && QStringView(localText).mid(i).startsWith(minus)) {
            plain += u'-';
            i += minus.size() - 1;
        } else if (i == begin && QStringView(localText).mid(i).startsWith(plus)) {
            plain += u'+';
            i += plus.size() - 1;
        } else if (isAsciiDigit(c) || c == u'e' || c == u'E' || c == u'-' || c == u'+') {
            if (c == u'e' || c == u'E')
                inIntegerPart = false;
            plain += c;
        } else {
            return QStringLiteral("?"); // a character no number of this locale holds
        }
    }
    return plain;
}

// Whole numbers of up to 14 digits keep their four decimals within 64 bits.
constexpr qsizetype digitsThatAlwaysFit = 14;

qint64 digitsValue(const QString &digits)
{
    qint64 value = 0;
    for (const QChar c : digits)
        value = value * 10 + (c.unicode() - u'0');
    return value;
}

FixedNumber convertToNumber(const AnyValue &value)
{
    switch (value.kind()) {
    case AnyValue::Kind::Empty:
        return {};
    case AnyValue::Kind::Number:
        return value.numberAsFixed();
    case AnyValue::Kind::Text:
        return ParseLocaleNumber(value.text());
    case AnyValue::Kind::Boolean:
        return FixedNumber::fromScaled(value.truth() ? -FixedNumber::Scale : 0);
    case AnyValue::Kind::Date:
        return FixedNumber::fromDouble(value.date().serial());
    case AnyValue::Kind::Error:
        return FixedNumber::fromScaled(qint64(value.error().number) * FixedNumber::Scale);
    case AnyValue::Kind::Null:
    case AnyValue::Kind::Object:
        break;
    }
    throw std::invalid_argument("Type mismatch: the value is no number");
}

} // namespace

FixedNumber ParseLocaleNumber(const QString &text)
{
    // Digits alone, the usual text (a typed or looked-up id), read alike under every locale, so
    // the locale need not be asked; as many as always fit are read here, without the general
    // reading's texts.
    const bool digitsOnly = !text.isEmpty() && std::all_of(text.begin(), text.end(), isAsciiDigit);
    if (digitsOnly && text.size() <= digitsThatAlwaysFit)
        return FixedNumber::fromScaled(digitsValue(text) * FixedNumber::Scale);
    return FixedNumber::fromText(digitsOnly ? text : plainDecimalText(text));
}

FixedNumber ToNumber(const AnyValue &value)
{
    try {
        return convertToNumber(value);
    } catch (const std::exception &) {
        return {};
    }
}

} // namespace Sub_mini
