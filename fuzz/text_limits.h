// Where the Text routines' 16-bit positions end.
#pragma once

#include <QString>

// Whether a search for find in text can reach a position or a next start beyond 32,767, where
// the routines throw std::overflow_error.
inline bool beyond16BitPositions(const QString &text, const QString &find)
{
    return text.size() + find.size() > 32767;
}
