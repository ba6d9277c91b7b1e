#pragma once

#include <QString>

// A text from the database as a label may show it, so that what the label shows is what the
// database holds: control, format and separator characters (CR, LF, bidirectional overrides and
// isolates, zero-width characters) become visible placeholders, C0 controls their Control
// Pictures ("␍", "␊") and the others their code ("<U+202E>"); and a text with right-to-left
// letters or Arabic digits is isolated (FSI ... PDI), so that it cannot reorder the text around
// it. Any other text comes back unchanged.
QString VisibleText(const QString &text);
