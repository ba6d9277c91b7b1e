// ParseDateText: never throws and gives a valid date; the date of day.month.year, with anything
// after a blank, is the date MakeDate builds from the three numbers, or the zero date where
// MakeDate fails.
#include "fuzz_input.h"
#include "sub_mini.h"

using Sub_mini::DateValue;

namespace {

DateValue parse(const QString &text)
{
    return mustNotThrow("ParseDateText", [&] { return Sub_mini::ParseDateText(text); });
}

DateValue madeOrZero(qint16 year, qint16 month, qint16 day)
{
    try {
        return Sub_mini::MakeDate(year, month, day);
    } catch (const std::out_of_range &) {
        return DateValue();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzInput input(data, size);
    input.pinLocale();
    const qint16 day = input.int16();
    const qint16 month = input.int16();
    const qint16 year = input.int16();
    const QString text = input.rest();

    FUZZ_CHECK(parse(text).isValid(), text);

    const QString dateText = QStringLiteral("%1.%2.%3").arg(day).arg(month).arg(year);
    const DateValue expected = madeOrZero(year, month, day);
    FUZZ_CHECK(parse(dateText) == expected, dateText);
    const QString withTail = dateText + QLatin1Char(' ') + text;
    FUZZ_CHECK(parse(withTail) == expected, withTail);
    return 0;
}
