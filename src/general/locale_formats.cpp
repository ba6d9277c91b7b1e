#include "locale_formats.h"

#include <QLocale>

#include <optional>

namespace Sub_mini {

namespace {

std::optional<DatePart> partOfFormatLetter(QChar letter)
{
    switch (letter.unicode()) {
    case u'd':
        return DatePart::Day;
    case u'M':
        return DatePart::Month;
    case u'y':
        return DatePart::Year;
    default:
        return std::nullopt;
    }
}

QString twoDigits(int number)
{
    return QString::number(number).rightJustified(2, u'0');
}

} // namespace

ShortDateForm LocaleShortDateForm()
{
    const QString pattern = QLocale().dateFormat(QLocale::ShortFormat);
    QList<DatePart> order;
    QString separator;
    bool quoted = false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == u'\'') {
            quoted = !quoted;
            continue;
        }
        const std::optional<DatePart> part = quoted ? std::nullopt : partOfFormatLetter(c);
        if (!part) {
            if (order.size() == 1) // only the text between the first two parts is the separator
                separator += c;
            continue;
        }
        while (i + 1 < pattern.size() && pattern[i + 1] == c)
            ++i;
        if (!order.contains(*part))
            order.append(*part);
    }
    ShortDateForm form;
    if (order.size() == 3)
        form.order = {order[0], order[1], order[2]};
    // Blanks around a separator are dropped ("yyyy. MM. dd."), a blank alone is kept ("d MMM").
    const QString trimmed = separator.trimmed();
    if (!separator.isEmpty())
        form.separator = trimmed.isEmpty() ? separator : trimmed;
    return form;
}

QString ShortDatePattern()
{
    QString pattern = QLocale().dateFormat(QLocale::ShortFormat);
    if (!pattern.contains(QLatin1String("yyyy")))
        pattern.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return pattern;
}

QString LocaleDateTimeText(DateValue value)
{
    const QLocale locale;
    const QDate date = value.date();
    const QTime time = value.time();
    const bool hasTime = time.msecsSinceStartOfDay() != 0;
    const QString timeText = locale.toString(time, QStringLiteral("HH:mm:ss"));
    if (hasTime && value.serial() > -1.0 && value.serial() < 1.0) // on the zero date itself
        return timeText;
    const QString dateText = locale.toString(date, ShortDatePattern());
    return hasTime ? dateText + u' ' + timeText : dateText;
}

QString DatePatternText(QDate date, QStringView pattern)
{
    const QString separator = LocaleShortDateForm().separator;
    QString text;
    for (qsizetype i = 0; i < pattern.size();) {
        const QStringView rest = pattern.mid(i);
        if (rest.startsWith(u"yyyy")) {
            text += QString::number(date.year()).rightJustified(4, u'0');
            i += 4;
        } else if (rest.startsWith(u"dd")) {
            text += twoDigits(date.day());
            i += 2;
        } else if (rest.startsWith(u"mm")) {
            text += twoDigits(date.month());
            i += 2;
        } else {
            text += rest.front() == u'/' ? separator : QString(rest.front());
            ++i;
        }
    }
    return text;
}

} // namespace Sub_mini
