// ToDate and its kin: never throw, whatever the text and the locale; a date read is always a
// valid one (the zero date on failure); a date written in the locale's short form with a
// four-digit year and a time of day reads back exactly.
#include "fuzz_input.h"
#include "sub_mini.h"

#include <QRegularExpression>

#include <cmath>

using Sub_mini::AnyValue;
using Sub_mini::DateValue;

namespace {

// The locale's short date pattern with four-digit years, or empty when it names the month.
QString numericPatternWithFullYear(const QLocale &locale)
{
    QString pattern = locale.dateFormat(QLocale::ShortFormat);
    if (pattern.contains(QStringLiteral("MMM")))
        return QString();
    static const QRegularExpression year(QStringLiteral("y+"));
    return pattern.replace(year, QStringLiteral("yyyy"));
}

void checkRoundTrip(const QLocale &locale, qint64 dayCount, qint64 secondOfDay)
{
    const QString pattern = numericPatternWithFullYear(locale);
    const QDate date = QDate(1, 1, 1).addDays(dayCount);
    const QTime time = QTime(0, 0).addSecs(secondOfDay);
    if (pattern.isEmpty() || date.year() < 100 || date.year() > 9999)
        return;
    const QString text = locale.toString(date, pattern) + QLatin1Char(' ') +
                         time.toString(QStringLiteral("HH:mm:ss"));
    const DateValue read = mustNotThrow("ToDate", [&] { return Sub_mini::ToDate(AnyValue(text)); });
    FUZZ_CHECK(read.date() == date && read.time() == time, text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzInput input(data, size);
    const QLocale locale = input.pinLocale();
    const qint64 dayCount = input.int64() % 3700000;
    const qint64 secondOfDay = input.int64() % 86400;
    const QString other = input.text();
    const QString text = input.rest();

    const DateValue read = mustNotThrow("ToDate", [&] { return Sub_mini::ToDate(AnyValue(text)); });
    FUZZ_CHECK(read.isValid() && std::isfinite(read.serial()), text);
    const DateValue withDefault = mustNotThrow(
        "DateOrDefault", [&] { return Sub_mini::DateOrDefault(AnyValue(text), AnyValue(other)); });
    FUZZ_CHECK(withDefault.isValid(), text);
    FUZZ_CHECK(read == DateValue() || withDefault == read, text);
    mustNotThrow("FormatDayMonthYear",
                 [&] { return Sub_mini::FormatDayMonthYear(AnyValue(text), AnyValue(other)); });
    mustNotThrow("SqlDateLiteral",
                 [&] { return Sub_mini::SqlDateLiteral(AnyValue(text), AnyValue(other)); });

    checkRoundTrip(locale, dayCount, secondOfDay);
    return 0;
}
