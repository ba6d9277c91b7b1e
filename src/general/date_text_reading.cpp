#include "date_text_reading.h"

#include <QLocale>
#include <QRegularExpression>

#include <optional>
#include <stdexcept>

#include "locale_format_expression.h"
#include "two_digit_year_window.h"

namespace Sub_mini {

namespace {

[[noreturn]] void throwNoDate(const QString &text)
{
    throw std::invalid_argument("Type mismatch: '" + text.toStdString() + "' is no date");
}

// The module's own time of day, as LocaleDateTimeText writes it.
const QString PlainTimeExpression =
    QStringLiteral("(?<hour>[0-9]{1,2}):(?<minute>[0-9]{2})(?::(?<second>[0-9]{2}))?");

// A date with an optional time, and a time alone, for one way of writing the time.
struct TextForms
{
    QRegularExpression dateAndTime;
    QRegularExpression timeAlone;
};

TextForms textForms(const QString &date, const QString &time)
{
    const auto options = QRegularExpression::CaseInsensitiveOption;
    return {QRegularExpression(QStringLiteral("^\\s*%1(?:\\s+%2)?\\s*$").arg(date, time), options),
            QRegularExpression(QStringLiteral("^\\s*%1\\s*$").arg(time), options)};
}

// The forms of the default locale, built again only when the default locale changes.
const QList<TextForms> &localeTextForms()
{
    thread_local std::optional<QLocale> builtFor;
    thread_local QList<TextForms> forms;
    if (builtFor != QLocale()) {
        const QString date = ShortDateExpression();
        forms = {textForms(date, PlainTimeExpression), textForms(date, ShortTimeExpression())};
        builtFor = QLocale();
    }
    return forms;
}

int monthOfName(const QString &name)
{
    const QLocale locale;
    for (int month = 1; month <= 12; ++month) {
        for (QLocale::FormatType type : {QLocale::LongFormat, QLocale::ShortFormat}) {
            for (const QString &known :
                 {locale.monthName(month, type), locale.standaloneMonthName(month, type)}) {
                if (WithoutFormatCharacters(known).compare(name, Qt::CaseInsensitive) == 0)
                    return month;
            }
        }
    }
    return 0;
}

// The date of the captured parts, or an invalid QDate when they name no day of the calendar.
QDate dateOfMatch(const QRegularExpressionMatch &match)
{
    const QString year = match.captured(QStringLiteral("year"));
    const int fullYear = year.size() == 2 ? PlaceTwoDigitYear(year.toInt()) : year.toInt();
    const int month = match.hasCaptured(QStringLiteral("monthName"))
                          ? monthOfName(match.captured(QStringLiteral("monthName")))
                          : match.captured(QStringLiteral("month")).toInt();
    // QDate has no year 0, which lies outside the valid range anyway.
    if (fullYear <= 0)
        return {};
    return QDate(fullYear, month, match.captured(QStringLiteral("day")).toInt());
}

// The time of the captured parts (midnight when there are none); 12 AM is midnight and 12 PM noon.
QTime timeOfMatch(const QRegularExpressionMatch &match)
{
    if (!match.hasCaptured(QStringLiteral("hour")))
        return QTime(0, 0);
    int hour = match.captured(QStringLiteral("hour")).toInt();
    if (match.hasCaptured(QStringLiteral("ampm"))) {
        if (hour < 1 || hour > 12)
            return {};
        const bool afternoon =
            match.captured(QStringLiteral("ampm"))
                .compare(WithoutFormatCharacters(QLocale().pmText()), Qt::CaseInsensitive) == 0;
        hour = hour % 12 + (afternoon ? 12 : 0);
    }
    return QTime(hour, match.captured(QStringLiteral("minute")).toInt(),
                 match.captured(QStringLiteral("second")).toInt());
}

std::optional<DateValue> readWith(const TextForms &forms, const QString &text)
{
    const QRegularExpressionMatch timeAlone = forms.timeAlone.match(text);
    const QRegularExpressionMatch match =
        timeAlone.hasMatch() ? timeAlone : forms.dateAndTime.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QTime time = timeOfMatch(match);
    // A time alone stands on the zero date.
    const QDate date = timeAlone.hasMatch() ? DateValue().date() : dateOfMatch(match);
    if (!time.isValid() || !date.isValid())
        return std::nullopt;
    return DateValue::fromDateTime(date, time);
}

} // namespace

DateValue ReadDateText(const QString &text)
{
    const QString plain = WithoutFormatCharacters(text);
    for (const TextForms &forms : localeTextForms()) {
        if (const std::optional<DateValue> date = readWith(forms, plain))
            return *date;
    }
    throwNoDate(text);
}

} // namespace Sub_mini
