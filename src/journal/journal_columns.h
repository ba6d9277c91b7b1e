// The columns of the transfer table, shared by the window and the CSV export so that both show
// the same texts.
#pragma once

#include "journal.h"

namespace Journal {

enum class Column {
    Time,
    UserAndMachine,
    ClientAndYear,
    From,
    To,
    PayrollRows,
    InvoiceRows,
    SourceDeleted,
    Outcome,
    Count
};

QString ColumnTitle(Column column);
// The cell's text; times in the machine's local time.
QString CellText(const TransferRecord &record, Column column);
// Every cell's text of the record's row.
QStringList RowTexts(const TransferRecord &record);
// A local time as the table and the CSV file write it.
QString LocalTimeText(const QDateTime &time);

} // namespace Journal
