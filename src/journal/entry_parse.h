// One journal line read as an entry, the way jq reads it: a line with a raw control character in
// a text is no JSON (Qt's parser would take it), and invalid UTF-8 in a text reads as U+FFFD
// (Qt's parser would refuse the line).
#pragma once

#include "entry_fields.h"

namespace Journal {

// The line as a JSON object; empty, with why in problem unless that is null, when it is none.
QJsonObject ParsedObject(QByteArrayView line, QString *problem = nullptr);
// The entry's fields: scanned where the line is in the writer's plain form, else from
// ParsedObject. Nullopt, with why in problem, when the line is no JSON object.
std::optional<EntryFields> ParsedEntry(QByteArrayView line, QString &problem);

} // namespace Journal
