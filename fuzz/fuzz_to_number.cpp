// ToNumber: never throws, whatever the text and the locale; blanks around a text do not change
// what it reads; a fixed number written with the locale's sign, grouping and decimal separator
// reads back exactly.
#include "fuzz_input.h"
#include "sub_mini.h"

using Sub_mini::AnyValue;
using Sub_mini::FixedNumber;

namespace {

FixedNumber readNumber(const QString &text)
{
    return mustNotThrow("ToNumber", [&] { return Sub_mini::ToNumber(AnyValue(text)); });
}

// The number as the locale writes it: sign, grouped whole part, separator and four decimals.
QString localeText(const QLocale &locale, FixedNumber number)
{
    const qint64 scaled = number.scaled();
    const quint64 magnitude = scaled < 0 ? 0 - quint64(scaled) : quint64(scaled);
    const QString decimals =
        QStringLiteral("%1").arg(magnitude % FixedNumber::Scale, 4, 10, QLatin1Char('0'));
    return (scaled < 0 ? locale.negativeSign() : QString()) +
           locale.toString(magnitude / FixedNumber::Scale) + locale.decimalPoint() + decimals;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzInput input(data, size);
    const QLocale locale = input.pinLocale();
    const FixedNumber written = FixedNumber::fromScaled(input.int64());
    const QString text = input.rest();

    const FixedNumber read = readNumber(text);
    FUZZ_CHECK(readNumber(QStringLiteral("  ") + text + QStringLiteral(" ")) == read, text);

    const QString writtenText = localeText(locale, written);
    FUZZ_CHECK(readNumber(writtenText) == written, writtenText);
    return 0;
}
