// CountItems: the number of items of a list built with a separator (0 for the empty text); a
// list whose positions leave 16 bits overflows instead.
#include "fuzz_input.h"
#include "text.h"
#include "text_limits.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzInput input(data, size);
    const QString separator = input.text();
    const QStringList items = input.texts();
    const QString text = items.join(separator);
    if (separator.isEmpty() || items.isEmpty() || text.split(separator) != items)
        return 0;

    try {
        const qint16 count = Text::CountItems(text, separator);
        FUZZ_CHECK(count == (text.isEmpty() ? 0 : items.size()), text);
    } catch (const std::overflow_error &) {
        FUZZ_CHECK(beyond16BitPositions(text, separator), text);
    }
    return 0;
}
