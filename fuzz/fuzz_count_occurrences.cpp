// CountOccurrences: the number of occurrences that do not overlap, counted from the left; an
// empty find in a non-empty text counts without end and so overflows, as do positions beyond
// 16 bits.
#include "fuzz_input.h"
#include "text.h"
#include "text_limits.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzInput input(data, size);
    const QString find = input.text();
    const QString text = input.rest();
    const QString detail = text + QStringLiteral(" | ") + find;

    qint16 count = 0;
    try {
        count = Text::CountOccurrences(text, find);
    } catch (const std::overflow_error &) {
        FUZZ_CHECK((find.isEmpty() && !text.isEmpty()) || beyond16BitPositions(text, find), detail);
        return 0;
    }
    FUZZ_CHECK(!find.isEmpty() || text.isEmpty(), detail);
    qint16 expected = 0;
    if (!find.isEmpty()) {
        for (qsizetype at = text.indexOf(find); at >= 0; at = text.indexOf(find, at + find.size()))
            ++expected;
    }
    FUZZ_CHECK(count == expected, detail);
    return 0;
}
