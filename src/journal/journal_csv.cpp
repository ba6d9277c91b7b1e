/*
 * Builds the transfers' CSV bytes from the same cell texts the table shows. Each field is escaped
 * by CsvField, the fields are joined with ";", the line ends in CR LF and is encoded as UTF-8.
 * CsvHead alone adds the byte order mark, so it must be written first and only once.
 */
#include "journal_csv.h"

#include "journal_columns.h"

namespace Journal {
namespace {

QByteArray CsvLine(const QStringList &fields)
{
    QStringList quoted;
    for (const QString &field : fields)
        quoted.append(CsvField(field));
    return (quoted.join(u';') + QStringLiteral("\r\n")).toUtf8();
}

bool StartsFormula(const QString &text)
{
    // Only the first character decides; an empty field never counts as a formula.
    return !text.isEmpty() && QStringView(u"=+-@\t\r").contains(text.front());
}

} // namespace

QString CsvField(const QString &text)
{
    // The apostrophe is added before quoting, so "=1;2" becomes "'=1;2" and then, because it holds
    // ";", "\"'=1;2\"".
    const QString field = StartsFormula(text) ? u'\'' + text : text;
    if (!field.contains(u';') && !field.contains(u'"') && !field.contains(u'\n') &&
        !field.contains(u'\r'))
        return field;
    QString doubled = field;
    // Inner quotes are doubled, so a"b becomes "a""b" once wrapped.
    doubled.replace(u'"', QStringLiteral("\"\""));
    return u'"' + doubled + u'"';
}

QByteArray CsvHead()
{
    QStringList titles;
    for (int column = 0; column < int(Column::Count); ++column)
        titles.append(ColumnTitle(Column(column)));
    return QByteArrayLiteral("\xEF\xBB\xBF") + CsvLine(titles);
}

QByteArray CsvRow(const TransferRecord &record)
{
    return CsvLine(RowTexts(record));
}

QByteArray TransfersCsv(const QList<const TransferRecord *> &records)
{
    QByteArray csv = CsvHead();
    for (const TransferRecord *record : records)
        csv += CsvRow(*record);
    return csv;
}

} // namespace Journal
