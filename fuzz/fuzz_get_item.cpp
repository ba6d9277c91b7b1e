// GetItem: item k of a list built with a separator is that item (an empty one too), an item
// beyond the last is the default, and item 1 or less is the first. A list whose positions leave
// 16 bits may overflow instead.
#include "fuzz_input.h"
#include "text.h"
#include "text_limits.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzInput input(data, size);
    const QString separator = input.text();
    const QString defaultText = input.text();
    const QStringList items = input.texts();
    const QString text = items.join(separator);
    // Only a list whose separators are the ones it was built with has known items.
    if (separator.isEmpty() || items.isEmpty() || text.isEmpty() ||
        text.split(separator) != items || beyond16BitPositions(text, separator))
        return 0;

    const auto item = [&](qint16 n) {
        return mustNotThrow("GetItem",
                            [&] { return Text::GetItem(text, defaultText, n, separator); });
    };
    const qint16 lastChecked = qint16(qMin(items.size(), qsizetype(64)));
    for (qint16 k = 1; k <= lastChecked; ++k)
        FUZZ_CHECK(item(k) == items[k - 1], QStringLiteral("item %1 of %2").arg(k).arg(text));
    if (items.size() < 64)
        FUZZ_CHECK(item(qint16(items.size() + 1)) == defaultText, text);
    FUZZ_CHECK(item(0) == items.front() && item(-32768) == items.front(), text);
    return 0;
}
