// The transfers as a CSV file the way Norwegian spreadsheets open it: UTF-8 with a byte order
// mark, ";" between fields, CR LF between rows, the table's columns with their titles first.
// No field becomes a formula: a journal line written by hand may put anything into a user's name
// or a description.
#pragma once

#include "journal.h"

namespace Journal {

QByteArray TransfersCsv(const QList<const TransferRecord *> &records);
// The byte order mark and the titles' row, then one row per record: TransfersCsv in pieces, for
// a file written a few rows at a time.
QByteArray CsvHead();
QByteArray CsvRow(const TransferRecord &record);
// One field: a leading "'" where a spreadsheet would read the text as a formula (it starts with
// "=", "+", "-", "@", a tab or a carriage return, as spreadsheet guidance advises), and quoted
// when it holds ";", a quote or a line break.
QString CsvField(const QString &text);

} // namespace Journal
