#include "locale_format_expression.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace Sub_mini {

namespace {

// A run of one format letter ("dd", "MMM", "AP"), or literal text.
struct FormatPiece
{
    QString text;
    bool isField = false;
};

using FieldExpression = QString (*)(const QString &field);

const QString FieldLetters = QStringLiteral("dMyHhmszAatP");

void appendLiteral(QList<FormatPiece> &pieces, const QString &text)
{
    if (pieces.isEmpty() || pieces.last().isField)
        pieces.append({text, false});
    else
        pieces.last().text += text;
}

// The length of the field at i: a run of one letter, or "AP" / "ap".
qsizetype fieldLength(const QString &format, qsizetype i)
{
    const QChar letter = format[i];
    if ((letter == u'A' || letter == u'a') && i + 1 < format.size() &&
        format[i + 1].toLower() == u'p')
        return 2;
    qsizetype end = i;
    while (end < format.size() && format[end] == letter)
        ++end;
    return end - i;
}

// Splits a QLocale format into fields and literal text: text in single quotes is literal, and
// two single quotes stand for one.
QList<FormatPiece> splitFormat(const QString &format)
{
    QList<FormatPiece> pieces;
    for (qsizetype i = 0; i < format.size();) {
        if (format[i] == u'\'') {
            const qsizetype close = format.indexOf(u'\'', i + 1);
            const qsizetype end = close < 0 ? format.size() : close;
            appendLiteral(pieces,
                          end == i + 1 ? QStringLiteral("'") : format.mid(i + 1, end - i - 1));
            i = end + 1;
        } else if (FieldLetters.contains(format[i])) {
            const qsizetype length = fieldLength(format, i);
            pieces.append({format.mid(i, length), true});
            i += length;
        } else {
            appendLiteral(pieces, QString(format[i]));
            ++i;
        }
    }
    return pieces;
}

// Literal text with its blanks loosened: blanks alone part two fields with at least one blank,
// blanks beside other text may be any number or none.
QString literalExpression(const QString &literal)
{
    if (literal.trimmed().isEmpty())
        return QStringLiteral("\\s+");
    QString expression;
    bool afterBlank = false;
    for (const QChar c : literal) {
        if (c.isSpace()) {
            if (!afterBlank)
                expression += QStringLiteral("\\s*");
            afterBlank = true;
            continue;
        }
        expression += QRegularExpression::escape(QString(c));
        afterBlank = false;
    }
    return expression;
}

QString alternatives(const QStringList &texts)
{
    QStringList escaped;
    for (const QString &text : texts) {
        if (!text.isEmpty())
            escaped.append(QRegularExpression::escape(WithoutFormatCharacters(text)));
    }
    return QStringLiteral("(?:%1)").arg(escaped.join(u'|'));
}

QString monthNames()
{
    const QLocale locale;
    QStringList names;
    for (int month = 1; month <= 12; ++month) {
        for (QLocale::FormatType type : {QLocale::LongFormat, QLocale::ShortFormat})
            names << locale.monthName(month, type) << locale.standaloneMonthName(month, type);
    }
    // The longest first, so that "juni" is not read as "jun" and a stray "i".
    std::sort(names.begin(), names.end(),
              [](const QString &a, const QString &b) { return a.size() > b.size(); });
    return alternatives(names);
}

QString numberGroup(const char *name, const QString &field)
{
    const QString digits =
        field.size() == 2 ? QStringLiteral("[0-9]{2}") : QStringLiteral("[0-9]{1,2}");
    return QStringLiteral("(?<%1>%2)").arg(QLatin1String(name), digits);
}

QString dateField(const QString &field)
{
    switch (field.front().unicode()) {
    case u'd':
        return field.size() <= 2 ? QStringLiteral("(?<day>[0-9]{1,2})")
                                 : QStringLiteral("[^\\s0-9]+"); // the name of the weekday
    case u'M':
        return field.size() <= 2
                   ? QStringLiteral("(?<month>[0-9]{1,2})")
                   : QStringLiteral("(?:(?<month>[0-9]{1,2})|(?<monthName>%1))").arg(monthNames());
    case u'y':
        return QStringLiteral("(?<year>[0-9]{4}|[0-9]{2})");
    default:
        return literalExpression(field);
    }
}

QString timeField(const QString &field)
{
    const QLocale locale;
    switch (field.front().unicode()) {
    case u'H':
    case u'h':
        return numberGroup("hour", field);
    case u'm':
        return numberGroup("minute", field);
    case u's':
        return numberGroup("second", field);
    case u'z':
        return QStringLiteral("[0-9]{1,3}");
    case u'A':
    case u'a':
        return QStringLiteral("(?<ampm>%1)").arg(alternatives({locale.amText(), locale.pmText()}));
    case u't':
        return QStringLiteral("\\S+");
    default:
        return literalExpression(field);
    }
}

// The expression of a whole format: the text before the first and after the last field optional.
QString formatExpression(const QString &format, FieldExpression field)
{
    const QList<FormatPiece> pieces = splitFormat(WithoutFormatCharacters(format));
    QString expression;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const FormatPiece &piece = pieces[i];
        if (piece.isField)
            expression += field(piece.text);
        else if (i == 0 || i == pieces.size() - 1)
            expression += QStringLiteral("(?:%1)?").arg(literalExpression(piece.text));
        else
            expression += literalExpression(piece.text);
    }
    return expression;
}

} // namespace

QString ShortDateExpression()
{
    return formatExpression(QLocale().dateFormat(QLocale::ShortFormat), dateField);
}

QString ShortTimeExpression()
{
    return formatExpression(QLocale().timeFormat(QLocale::ShortFormat), timeField);
}

QString WithoutFormatCharacters(const QString &text)
{
    QString plain;
    for (const QChar c : text) {
        if (c.category() != QChar::Other_Format)
            plain += c;
    }
    return plain;
}

} // namespace Sub_mini
