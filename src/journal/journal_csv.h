// The transfers as a CSV file the way Norwegian spreadsheets open it: UTF-8 with a byte order
// mark, ";" between fields, CR LF between rows, the table's columns with their titles first.
#pragma once

#include "journal.h"

namespace Journal {

QByteArray TransfersCsv(const QList<const TransferRecord *> &records);
// One field, quoted when it holds ";", a quote or a line break.
QString CsvField(const QString &text);

} // namespace Journal
