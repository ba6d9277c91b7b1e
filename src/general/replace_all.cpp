/*
 * Forwards to Text::ReplaceAll under the module's declared name.
 */
#include "sub_mini_core.h"

#include "text.h"

namespace Sub_mini {

QString ReplaceAll(const QString &text, const QString &find, const QString &replacement)
{
    return Text::ReplaceAll(text, find, replacement);
}

} // namespace Sub_mini
