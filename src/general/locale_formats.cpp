/*
 * Reads the default locale's short date format and writes dates through it. LocaleDateSeparator
 * scans the format for the text between its first two date parts. DatePatternText puts that
 * separator in place of each '/' in its own small pattern of dd, mm and yyyy. ShortDatePattern
 * widens a two-letter year to four letters, and LocaleDateTimeText writes a DateValue with that
 * pattern, adding a 24-hour time when the value has one.
 */
#include "locale_formats.h"

#include <QLocale>

namespace Sub_mini {

namespace {

bool isDatePartLetter(QChar letter)
{
    return letter == u'd' || letter == u'M' || letter == u'y';
}

QString twoDigits(int number)
{
    return QString::number(number).rightJustified(2, u'0');
}

} // namespace

QString LocaleDateSeparator()
{
    const QString pattern = QLocale().dateFormat(QLocale::ShortFormat);
    int partsSeen = 0;
    QString separator;
    bool quoted = false;
    // Scanning stops after two parts. Quoted text counts as separator text, but the quote marks
    // themselves are skipped. For "dd.MM.yyyy", dd is part one, '.' is collected, and MM ends the
    // scan, so the separator is ".".
    for (qsizetype i = 0; i < pattern.size() && partsSeen < 2; ++i) {
        const QChar c = pattern[i];
        if (c == u'\'') {
            quoted = !quoted;
            continue;
        }
        if (quoted || !isDatePartLetter(c)) {
            if (partsSeen == 1) // only the text between the first two parts is the separator
                separator += c;
            continue;
        }
        while (i + 1 < pattern.size() && pattern[i + 1] == c)
            ++i;
        ++partsSeen;
    }
    // Blanks around a separator are dropped ("yyyy. MM. dd."), a blank alone is kept ("d MMM").
    const QString trimmed = separator.trimmed();
    // A format whose first two parts touch, such as "yyyyMMdd", collects no separator and falls
    // back to "/".
    if (separator.isEmpty())
        return QStringLiteral("/");
    return trimmed.isEmpty() ? separator : trimmed;
}

QString ShortDatePattern()
{
    QString pattern = QLocale().dateFormat(QLocale::ShortFormat);
    // The year is widened only when no "yyyy" is present, so "d.M.yy" becomes "d.M.yyyy" and a
    // four-letter year is not stretched to eight letters.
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
    const QString separator = LocaleDateSeparator();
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
