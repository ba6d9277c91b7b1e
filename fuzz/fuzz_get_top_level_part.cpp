// GetTopLevelPart: the parts joined with the separator give the text back; each cut stands
// outside double quotes, single quotes and parentheses (counted from the start of the text);
// asking for index 0 or past the last gives the empty text; a separator that is a quote, a
// parenthesis or not one character never cuts.
#include "fuzz_input.h"
#include "text.h"

namespace {

// Whether a separator at index stands at top level: an even number of each quote and as many
// closing as opening parentheses before it.
bool isTopLevel(const QString &text, qsizetype index)
{
    const QStringView before = QStringView(text).left(index);
    return before.count(u'"') % 2 == 0 && before.count(u'\'') % 2 == 0 &&
           before.count(u'(') == before.count(u')');
}

bool neverCuts(const QString &separator)
{
    return separator.size() != 1 || QStringLiteral("\"'()").contains(separator.front());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzInput input(data, size);
    const QString separator = input.text();
    const QString text = input.rest();
    const auto part = [&](qint16 n) {
        return mustNotThrow("GetTopLevelPart",
                            [&] { return Text::GetTopLevelPart(text, n, separator); });
    };

    FUZZ_CHECK(part(0).isEmpty() && part(-1).isEmpty(), text);
    if (neverCuts(separator)) {
        FUZZ_CHECK(part(1) == text && part(2).isEmpty(), text);
        return 0;
    }
    QString joined = part(1);
    qint16 n = 1;
    while (joined != text) {
        FUZZ_CHECK(text.startsWith(joined + separator) && isTopLevel(text, joined.size()),
                   QStringLiteral("part %1 of %2").arg(n).arg(text));
        FUZZ_CHECK(n <= text.size(), text); // a text of separators only has one part more
        ++n;
        joined += separator + part(n);
    }
    FUZZ_CHECK(part(qint16(n + 1)).isEmpty(), text);
    return 0;
}
