#include "sub_mini_core.h"

#include <limits>
#include <stdexcept>

namespace Sub_mini {

QString GetField(const QString &text, const QString &defaultText, qint16 n,
                 const QString &separator)
{
    if (n == std::numeric_limits<qint16>::min())
        throw std::overflow_error("Overflow: the field number leaves the 16-bit range");
    qint16 separatorsToSkip = n - 1;
    // A field before the first is never reached; stop before the count could leave 16 bits.
    if (separatorsToSkip < 0)
        return defaultText;
    const bool canCut = separator.size() == 1;
    QString field;
    for (const QChar c : text) {
        if (!canCut || c != separator.front()) {
            field += c;
        } else if (separatorsToSkip == 0) {
            break;
        } else {
            field.clear();
            --separatorsToSkip;
        }
    }
    return separatorsToSkip == 0 && !field.isEmpty() ? field : defaultText;
}

} // namespace Sub_mini
