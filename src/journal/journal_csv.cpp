#include "journal_csv.h"

#include "journal_columns.h"

namespace Journal {
namespace {

QString CsvRow(const QStringList &fields)
{
    QStringList quoted;
    for (const QString &field : fields)
        quoted.append(CsvField(field));
    return quoted.join(u';') + QStringLiteral("\r\n");
}

} // namespace

QString CsvField(const QString &text)
{
    if (!text.contains(u';') && !text.contains(u'"') && !text.contains(u'\n') &&
        !text.contains(u'\r'))
        return text;
    QString doubled = text;
    doubled.replace(u'"', QStringLiteral("\"\""));
    return u'"' + doubled + u'"';
}

QByteArray TransfersCsv(const QList<const TransferRecord *> &records)
{
    const int columns = int(Column::Count);
    QStringList titles;
    for (int column = 0; column < columns; ++column)
        titles.append(ColumnTitle(Column(column)));
    QString text = CsvRow(titles);
    for (const TransferRecord *record : records)
        text += CsvRow(RowTexts(*record));
    return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
}

} // namespace Journal
