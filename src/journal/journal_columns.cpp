/*
 * Turns a TransferRecord into the texts of the transfer table's cells. ColumnTitle gives each
 * column's heading, and CellText picks one cell's text by switching on the column. RowTexts walks
 * the Column enum from 0 up to Count, so a column's place in every row is its enumerator's value.
 * Small helpers format a setting, a moved row count and a local time.
 */
#include "journal_columns.h"

namespace Journal {
namespace {

QString SettingText(const Setting &setting)
{
    // The setting's id text, one space, then its description; the description is not passed
    // through ShownText here.
    return QStringLiteral("%1 %2").arg(setting.id.text(), setting.description);
}

// Rows count as moved only once their transaction committed.
QString MovedText(const TransferRecord &record, std::optional<qint64> rows)
{
    // Blank when the rows were not moved or no count was recorded, so a transfer without a move
    // shows an empty cell rather than "0".
    if (!record.movedRows().moved || !rows)
        return {};
    return QString::number(*rows);
}

} // namespace

QString LocalTimeText(const QDateTime &time)
{
    // An invalid time gives an empty cell; a valid one is converted to the machine's zone and
    // written to the second.
    return time.isValid() ? time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                          : QString();
}

QString ColumnTitle(Column column)
{
    // Count only marks the end of the enum for loops, so it gets the empty title below.
    switch (column) {
    case Column::Time:
        return QStringLiteral("Tid");
    case Column::UserAndMachine:
        return QStringLiteral("Bruker og maskin");
    case Column::ClientAndYear:
        return QStringLiteral("Klient og år");
    case Column::From:
        return QStringLiteral("Fra");
    case Column::To:
        return QStringLiteral("Til");
    case Column::PayrollRows:
        return QStringLiteral("Lønnstranser");
    case Column::InvoiceRows:
        return QStringLiteral("Fakturatranser");
    case Column::SourceDeleted:
        return QStringLiteral("Fra slettet");
    case Column::Outcome:
        return QStringLiteral("Utfall");
    case Column::Count:
        break;
    }
    return {};
}

QString CellText(const TransferRecord &record, Column column)
{
    // Without a start line, the four columns taken from the start entry (user and machine, client
    // and year, From, To) show a placeholder. Time, both row counts, source deleted and outcome
    // are still read through the record's methods.
    if (!record.hasStart() && column != Column::Time && column != Column::PayrollRows &&
        column != Column::InvoiceRows && column != Column::SourceDeleted &&
        column != Column::Outcome)
        return QStringLiteral("(startlinjen mangler)");
    switch (column) {
    case Column::Time:
        return LocalTimeText(record.time());
    case Column::UserAndMachine:
        return QStringLiteral("%1 på %2").arg(record.user, record.machine);
    case Column::ClientAndYear:
        return QStringLiteral("%1 / %2").arg(record.client.text(), record.year.text());
    case Column::From:
        return SettingText(record.from);
    case Column::To:
        return SettingText(record.to);
    case Column::PayrollRows:
        return MovedText(record, record.payrollRows());
    case Column::InvoiceRows:
        return MovedText(record, record.invoiceRows());
    case Column::SourceDeleted:
        return record.sourceDeleted() ? QStringLiteral("Ja") : QStringLiteral("Nei");
    case Column::Outcome:
        return OutcomeText(record.outcome());
    case Column::Count:
        break;
    }
    return {};
}

QStringList RowTexts(const TransferRecord &record)
{
    QStringList cells;
    // Relies on the enumerators running 0 to Count − 1 without gaps, each integer cast back to a
    // Column.
    for (int column = 0; column < int(Column::Count); ++column)
        cells.append(CellText(record, Column(column)));
    return cells;
}

} // namespace Journal
