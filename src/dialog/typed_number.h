#pragma once

#include <QString>

// A typed number as a 32-bit integer: the text through Sub_mini::ToNumber, rounded to the nearest
// integer with a half going to the even neighbour. Text that is no number, and a number outside
// the 32-bit range, give 0.
qint32 TypedNumber(const QString &text);
