#include "locale_formats.h"

#include <QLocale>

namespace Sub_mini {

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

} // namespace Sub_mini
