// GetBetween: throws std::invalid_argument exactly when first is empty. Otherwise the result is
// the default or a stretch of the text that starts at the beginning (n of 0 or less) or right
// after an occurrence of first, holds no occurrence of second, and ends before one or at the end.
#include "fuzz_input.h"
#include "text.h"

namespace {

bool standsAt(const QString &text, qsizetype at, const QString &part, const QString &second)
{
    if (QStringView(text).mid(at, part.size()) != part)
        return false;
    const qsizetype end = at + part.size();
    return end == text.size() || QStringView(text).mid(end).startsWith(second);
}

bool isStretchAfterFirst(const QString &text, const QString &result, const QString &first,
                         const QString &second)
{
    for (qsizetype at = text.indexOf(first); at >= 0; at = text.indexOf(first, at + 1)) {
        if (standsAt(text, at + first.size(), result, second))
            return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzInput input(data, size);
    const qint16 n = input.int16();
    const QString first = input.text();
    const QString second = input.text();
    const QString defaultText = input.text();
    const QString text = input.rest();
    const QString detail = QStringLiteral("%1 | %2 | %3 | %4").arg(text, first, second).arg(n);

    QString result;
    try {
        result = Text::GetBetween(text, defaultText, n, first, second);
    } catch (const std::invalid_argument &) {
        FUZZ_CHECK(first.isEmpty(), detail);
        return 0;
    }
    FUZZ_CHECK(!first.isEmpty(), detail);
    if (n <= 0) {
        FUZZ_CHECK(standsAt(text, 0, result, second), detail);
    } else if (result != defaultText) {
        FUZZ_CHECK(isStretchAfterFirst(text, result, first, second), detail);
    }
    if (result != defaultText && !second.isEmpty())
        FUZZ_CHECK(!result.contains(second), detail);
    return 0;
}
