#include "sub_mini_core.h"

#include <limits>
#include <stdexcept>

namespace Sub_mini {

// Only the backslash separates; a slash or a drive's colon is part of a name.
QString SplitPath(const QString &path, qint16 filePartWanted)
{
    if (path.size() > std::numeric_limits<qint16>::max())
        throw std::overflow_error("Overflow: the path is longer than 32767 characters");
    const qsizetype separator = path.lastIndexOf(u'\\');
    if (separator < 0)
        return {};
    return filePartWanted != 0 ? path.mid(separator + 1) : path.left(separator);
}

} // namespace Sub_mini
