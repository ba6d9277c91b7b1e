// The values of a deleted row as the journal records them, each with its type, so that the row
// can be put back bit for bit and a recipe can write SQL from them without quoting any text:
//   {"integer":"9007199254740993"}   the decimal digits, beyond 2^53 too
//   {"real":"1.5"}                   the shortest decimal that reads back as the same double, or
//                                    "Infinity", "-Infinity", "NaN"
//   {"text":"Lønn","hex":"4CC3B86E6E"}  the text's bytes in UTF-8 (a lone surrogate in its
//                                    three-byte form), and the text for people to read
//   {"blob":"00FF"}                  the bytes
//   {"boolean":true}
//   null
// The writer records them; the reader takes these and the plain JSON values of older entries.
#pragma once

#include <QJsonValue>
#include <QVariant>

namespace Journal {

QJsonValue RecordedValue(const QVariant &value);
// The value recorded: qlonglong (qulonglong beyond), double, QString, QByteArray, bool, or a null
// QVariant. An older entry's plain value as Qt reads it: a whole number within 2^53 as qlonglong.
QVariant ValueOf(const QJsonValue &recorded);

} // namespace Journal
