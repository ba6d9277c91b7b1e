#include "date_text_reading.h"

#include <QRegularExpression>

#include <stdexcept>

#include "locale_formats.h"
#include "two_digit_year_window.h"

namespace Sub_mini {

namespace {

[[noreturn]] void throwNoDate(const QString &text)
{
    throw std::invalid_argument("Type mismatch: '" + text.toStdString() + "' is no date");
}

QString timePattern()
{
    return QStringLiteral("(?<hour>[0-9]{1,2}):(?<minute>[0-9]{2})(?::(?<second>[0-9]{2}))?");
}

QRegularExpressionMatch matchTimeAlone(const QString &text)
{
    static const QRegularExpression expression(QStringLiteral("^\\s*%1\\s*$").arg(timePattern()));
    return expression.match(text);
}

QRegularExpressionMatch matchDateAndTime(const QString &text, const QString &separator)
{
    const QString date = QStringLiteral("(?<p1>[0-9]{1,4})%1(?<p2>[0-9]{1,4})%1(?<p3>[0-9]{1,4})")
                             .arg(QRegularExpression::escape(separator));
    const QRegularExpression expression(
        QStringLiteral("^\\s*%1(?:\\s+%2)?\\s*$").arg(date, timePattern()));
    return expression.match(text);
}

// The date of the three captured parts in the locale's order, or an invalid QDate when a part
// has the wrong number of digits or the parts name no day of the calendar.
QDate dateOfParts(const QRegularExpressionMatch &match, const ShortDateForm &form)
{
    int year = 0;
    int month = 0;
    int day = 0;
    for (int i = 0; i < 3; ++i) {
        const QString digits = match.captured(QStringLiteral("p%1").arg(i + 1));
        const int number = digits.toInt();
        switch (form.order[i]) {
        case DatePart::Year:
            if (digits.size() != 2 && digits.size() != 4)
                return {};
            year = digits.size() == 2 ? PlaceTwoDigitYear(number) : number;
            break;
        case DatePart::Month:
            if (digits.size() > 2)
                return {};
            month = number;
            break;
        case DatePart::Day:
            if (digits.size() > 2)
                return {};
            day = number;
            break;
        }
    }
    // QDate has no year 0, which lies outside the valid range anyway.
    return year > 0 ? QDate(year, month, day) : QDate();
}

QTime timeOfMatch(const QRegularExpressionMatch &match)
{
    if (!match.hasCaptured(QStringLiteral("hour")))
        return QTime(0, 0);
    return QTime(match.captured(QStringLiteral("hour")).toInt(),
                 match.captured(QStringLiteral("minute")).toInt(),
                 match.captured(QStringLiteral("second")).toInt());
}

} // namespace

DateValue ReadDateText(const QString &text)
{
    const ShortDateForm form = LocaleShortDateForm();
    const QRegularExpressionMatch timeAlone = matchTimeAlone(text);
    const QRegularExpressionMatch match =
        timeAlone.hasMatch() ? timeAlone : matchDateAndTime(text, form.separator);
    if (!match.hasMatch())
        throwNoDate(text);
    const QTime time = timeOfMatch(match);
    // A time alone stands on the zero date.
    const QDate date = timeAlone.hasMatch() ? DateValue().date() : dateOfParts(match, form);
    if (!time.isValid() || !date.isValid())
        throwNoDate(text);
    return DateValue::fromDateTime(date, time);
}

} // namespace Sub_mini
