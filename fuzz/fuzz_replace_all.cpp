// ReplaceAll (Text and its Sub_mini twin): terminates, gives the same in both modules, throws
// nothing but std::overflow_error, and agrees with the plain restarting replacement wherever
// that ends within a few thousand steps; a result that still holds find is the documented
// single pass.
#include "fuzz_input.h"
#include "sub_mini.h"
#include "text.h"

#include <optional>

namespace {

constexpr int StepLimit = 1000;
constexpr qsizetype LastPosition = 32767;

// Replaces the first occurrence and searches again from the start, as long as that ends within
// the step limit and every occurrence starts within 16-bit positions; nothing otherwise.
std::optional<QString> restartingReplacement(QString text, const QString &find,
                                             const QString &replacement)
{
    for (int step = 0; step < StepLimit; ++step) {
        const qsizetype at = text.indexOf(find);
        if (at < 0)
            return text;
        if (at + 1 > LastPosition)
            return std::nullopt;
        text.replace(at, find.size(), replacement);
    }
    return std::nullopt;
}

QString onePass(const QString &text, const QString &find, const QString &replacement)
{
    return QString(text).replace(find, replacement);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzInput input(data, size);
    const QString find = input.text();
    const QString replacement = input.text();
    const QString text = input.rest();
    const QString detail = QStringLiteral("%1 | %2 | %3").arg(text, find, replacement);

    QString result;
    try {
        result = Text::ReplaceAll(text, find, replacement);
    } catch (const std::overflow_error &) {
        FUZZ_CHECK(text.size() + replacement.size() > LastPosition ||
                       replacement.size() > find.size(),
                   detail);
        return 0;
    }
    FUZZ_CHECK(mustNotThrow("Sub_mini::ReplaceAll",
                            [&] { return Sub_mini::ReplaceAll(text, find, replacement); }) ==
                   result,
               detail);
    if (find.isEmpty()) {
        FUZZ_CHECK(result == text, detail);
        return 0;
    }
    if (replacement.contains(find)) {
        FUZZ_CHECK(result == onePass(text, find, replacement), detail);
        return 0;
    }
    if (const std::optional<QString> restarted = restartingReplacement(text, find, replacement))
        FUZZ_CHECK(result == *restarted, detail);
    FUZZ_CHECK(!result.contains(find) || result == onePass(text, find, replacement), detail);
    return 0;
}
