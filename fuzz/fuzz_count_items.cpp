// CountItems: the number of items of a list built with a separator (0 for the empty text).
#include "fuzz_input.h"
#include "text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzInput input(data, size);
    const QString separator = input.text();
    const QStringList items = input.texts();
    const QString text = items.join(separator);
    if (separator.isEmpty() || items.isEmpty() || text.split(separator) != items)
        return 0;

    const qint16 count =
        mustNotThrow("CountItems", [&] { return Text::CountItems(text, separator); });
    FUZZ_CHECK(count == (text.isEmpty() ? 0 : items.size()), text);
    return 0;
}
