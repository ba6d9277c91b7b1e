// 16-bit position arithmetic shared by the Text routines.
#pragma once

#include <QString>
#include <QtGlobal>

namespace Text {

// A count or position held in 16 bits; throws std::overflow_error outside -32,768 to 32,767.
qint16 CheckedInt16(qint64 value);

// The position (from 1) of the first occurrence of find in text that begins at or after start
// (1 or more), or 0. An empty find is found at start when start lies within a non-empty text.
qint64 FindFrom(const QString &text, const QString &find, qint64 start);

// FindFrom with the position held in 16 bits: an occurrence beyond 32,767 throws
// std::overflow_error.
qint16 FindPosition(const QString &text, const QString &find, qint64 start);

} // namespace Text
