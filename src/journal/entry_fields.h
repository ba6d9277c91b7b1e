// The fields of one journal entry that the table shows and filters by, read either by Qt's JSON
// parser or by a scanner that reads them straight from the line's bytes.
#pragma once

#include "journal.h"

#include <QByteArrayView>

#include <optional>

namespace Journal {

struct EntryFields
{
    QString kind; // "entry"
    QString transferId;
    QString time;
    StartFields started;
    // The "ended" entry's.
    QString outcome;
    QString failure;
    QString failedStep;
    EndFields ended;
};

// The fields as Qt's JSON values give them: missing or of another type, a text is empty and a
// number unknown; a text of a whole number is that number.
EntryFields FieldsOf(const QJsonObject &entry);

// The fields of a line that is a JSON object in the plain form the journal's writer gives it,
// equal to what FieldsOf gives for Qt's parse of the line. Nullopt whenever the line is not
// plainly such an object (invalid JSON, escapes of surrogates or NUL, exponents, deep nesting,
// a field of another type or given twice): such a line goes to Qt's parser instead.
std::optional<EntryFields> ScanEntry(QByteArrayView line);

// The shared parts of both readings: a whole number written as text (an optional minus and at
// most 18 digits), and what the table shows of an "ended" entry's statements and deleted row.
EntryNumber WholeNumberOf(QStringView text);
EndFields EndFieldsOf(const QList<Statement> &statements, bool deletedRowRecorded);
QList<Statement> StatementsOf(const QJsonObject &ended);

} // namespace Journal
