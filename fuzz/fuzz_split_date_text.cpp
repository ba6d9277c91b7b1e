// SplitDateText: never throws and always gives the empty value. A text with a third field gives
// the parts of ParseDateText's date; otherwise the year is 1900 and month and day are the
// numbers written, each part that leaves 16 bits ending the routine with the rest unchanged.
#include "fuzz_input.h"
#include "sub_mini.h"

#include <optional>

namespace {

struct Parts
{
    qint16 year;
    qint16 month;
    qint16 day;
    friend bool operator==(const Parts &, const Parts &) = default;
};

QString describe(const QString &text, const Parts &parts)
{
    return QStringLiteral("%1 -> %2 %3 %4")
        .arg(text)
        .arg(parts.year)
        .arg(parts.month)
        .arg(parts.day);
}

// The field read as ToNumber reads it, rounded to 16 bits; nothing when it leaves them.
std::optional<qint16> fieldNumber(const QString &text, qint16 n, const QString &defaultText)
{
    const QString field = Sub_mini::GetField(text, defaultText, n, QStringLiteral("."));
    try {
        return Sub_mini::ToNumber(Sub_mini::AnyValue(field)).toInt16();
    } catch (const std::overflow_error &) {
        return std::nullopt;
    }
}

Parts expectedParts(const QString &text, Parts before)
{
    if (!Sub_mini::GetField(text, QString(), 3, QStringLiteral(".")).isEmpty()) {
        const QDate date = Sub_mini::ParseDateText(text).date();
        return {qint16(date.year()), qint16(date.month()), qint16(date.day())};
    }
    Parts after = before;
    after.year = 1900;
    const std::optional<qint16> month = fieldNumber(text, 2, QStringLiteral("1"));
    if (!month)
        return after;
    after.month = *month;
    const std::optional<qint16> day = fieldNumber(text, 1, QStringLiteral("1"));
    if (day)
        after.day = *day;
    return after;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzInput input(data, size);
    input.pinLocale();
    const Parts before{input.int16(), input.int16(), input.int16()};
    const QString text = input.rest();

    Parts parts = before;
    const Sub_mini::AnyValue result = mustNotThrow("SplitDateText", [&] {
        return Sub_mini::SplitDateText(text, parts.year, parts.month, parts.day);
    });
    FUZZ_CHECK(result.isEmpty(), text);
    FUZZ_CHECK(parts == expectedParts(text, before), describe(text, parts));
    return 0;
}
