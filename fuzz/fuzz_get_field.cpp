// GetField: throws only std::overflow_error, and only for n = -32,768. Field k of a text built
// from fields joined by a one-character separator is that field, or the default for an empty or
// missing one; a separator of another length never cuts.
#include "fuzz_input.h"
#include "sub_mini.h"

#include <limits>

using Sub_mini::GetField;

namespace {

QString field(const QString &text, const QString &defaultText, qint16 n, const QString &separator)
{
    try {
        return GetField(text, defaultText, n, separator);
    } catch (const std::overflow_error &) {
        FUZZ_CHECK(n == std::numeric_limits<qint16>::min(), text);
        return defaultText;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzInput input(data, size);
    const qint16 n = input.int16();
    const QString separator = input.text();
    const QString defaultText = input.text();
    QStringList fields = input.texts();
    if (separator.size() == 1) {
        for (QString &each : fields)
            each.remove(separator.front());
    }
    const QString text = fields.join(separator);

    field(text, defaultText, n, separator);
    if (separator.size() != 1) {
        FUZZ_CHECK(field(text, defaultText, 1, separator) == (text.isEmpty() ? defaultText : text),
                   text);
        FUZZ_CHECK(field(text, defaultText, 2, separator) == defaultText, text);
        return 0;
    }
    const qint16 lastChecked = qint16(qMin(fields.size() + 1, qsizetype(64)));
    for (qint16 k = 1; k <= lastChecked; ++k) {
        const QString expected =
            k <= fields.size() && !fields[k - 1].isEmpty() ? fields[k - 1] : defaultText;
        FUZZ_CHECK(field(text, defaultText, k, separator) == expected,
                   QStringLiteral("field %1 of %2").arg(k).arg(text));
    }
    return 0;
}
