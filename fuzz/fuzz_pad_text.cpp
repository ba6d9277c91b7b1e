// PadText: exactly the asked length; a cut keeps the start of the text, a filling keeps the text
// whole on the left (mode 2) or on the right and fills with the first character of fill. Throws
// std::invalid_argument only for a negative length or an empty fill that would be needed.
#include "fuzz_input.h"
#include "text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzInput input(data, size);
    const qint16 length = input.int16();
    const qint16 mode = input.int16();
    const QString fill = input.text();
    const QString text = input.rest();
    const QString detail =
        QStringLiteral("%1 | %2 %3 | %4").arg(text).arg(length).arg(mode).arg(fill);

    QString result;
    try {
        result = Text::PadText(text, length, mode, fill);
    } catch (const std::invalid_argument &) {
        FUZZ_CHECK(length < 0 || (fill.isEmpty() && text.size() < length), detail);
        return 0;
    }
    FUZZ_CHECK(result.size() == length, detail);
    if (text.size() >= length) {
        FUZZ_CHECK(text.startsWith(result), detail);
        return 0;
    }
    const qsizetype filled = length - text.size();
    const QString expectedFilling(filled, fill.front());
    if (mode == 2)
        FUZZ_CHECK(result == text + expectedFilling, detail);
    else
        FUZZ_CHECK(result == expectedFilling + text, detail);
    return 0;
}
