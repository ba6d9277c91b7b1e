/*
 * Turns lists of settings and transactions into multi-row INSERT statements with positional
 * placeholders. Each public function gives insertRows a row count, a column count and a binder
 * that adds one row's values in the table's column order. insertRows prepares a statement for a
 * batch, lets runBatch bind each row of it and executes it, stopping at the first failure with the
 * driver's error text.
 */
#include "sample_rows.h"

#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <functional>

namespace SampleData {

namespace {

using RowBinder = std::function<void(QSqlQuery &, qsizetype row)>;

// An empty optional becomes a null QVariant, which binds as SQL NULL.
QVariant nullable(const std::optional<qint32> &value)
{
    return value ? QVariant(*value) : QVariant();
}

// The statement that inserts `rows` rows of `columns` values each into table.
QString insertStatement(const QString &table, int columns, qsizetype rows)
{
    // For table T, 3 columns and 2 rows this gives INSERT INTO T VALUES (?,?,?), (?,?,?). No
    // column list is named, so values must follow the table's column order.
    const QString row = u'(' + QStringList(columns, QStringLiteral("?")).join(u',') + u')';
    return QStringLiteral("INSERT INTO %1 VALUES ").arg(table) +
           QStringList(rows, row).join(QStringLiteral(", "));
}

bool runBatch(QSqlQuery &query, qsizetype first, qsizetype count, const RowBinder &bindRow,
              QString &error)
{
    for (qsizetype row = first; row < first + count; ++row)
        bindRow(query, row);
    if (query.exec())
        return true;
    error = query.lastError().text();
    return false;
}

// Inserts the rows in batches of many rows per statement: one statement per row costs a round
// trip each on a server, and a million rows would take minutes.
bool insertRows(const QSqlDatabase &database, const QString &table, int columns, qsizetype rows,
                const RowBinder &bindRow, QString &error)
{
    // With 250 rows the batches are 100, 100 and 50: the statement is prepared for the first batch
    // and again for the last, while the second reuses it. With no rows no statement is made and
    // the result is true.
    constexpr qsizetype batchRows = 100;
    QSqlQuery query(database);
    qsizetype preparedRows = 0;
    for (qsizetype first = 0; first < rows; first += batchRows) {
        const qsizetype count = std::min(batchRows, rows - first);
        if (count != preparedRows && !query.prepare(insertStatement(table, columns, count))) {
            error = query.lastError().text();
            return false;
        }
        preparedRows = count;
        if (!runBatch(query, first, count, bindRow, error))
            return false;
    }
    return true;
}

void bindTransaction(QSqlQuery &query, const Transaction &transaction, bool isInvoice)
{
    query.addBindValue(transaction.id);
    query.addBindValue(transaction.gridColRef);
    query.addBindValue(transaction.employeeNo);
    if (isInvoice)
        query.addBindValue(transaction.invoiceNo);
    // Invoices carry invoiceNo after employeeNo, hence 6 columns against 5 for payroll; the date
    // goes as an ISO yyyy-MM-dd string.
    query.addBindValue(transaction.date.toString(Qt::ISODate));
    query.addBindValue(transaction.amountCents);
}

} // namespace

bool insertSettings(const QSqlDatabase &database, const QString &table,
                    const QList<PayrollSetting> &settings, QString &error)
{
    return insertRows(
        database, table, 4, settings.size(),
        [&](QSqlQuery &query, qsizetype row) {
            const PayrollSetting &setting = settings[row];
            query.addBindValue(setting.id);
            query.addBindValue(setting.salaryType);
            // activitiesRef is NULL for ids up to 500.
            query.addBindValue(nullable(setting.activitiesRef));
            query.addBindValue(setting.description);
        },
        error);
}

bool insertPayroll(const QSqlDatabase &database, const QString &table,
                   const QList<Transaction> &transactions, QString &error)
{
    return insertRows(
        database, table, 5, transactions.size(),
        [&](QSqlQuery &query, qsizetype row) { bindTransaction(query, transactions[row], false); },
        error);
}

bool insertInvoices(const QSqlDatabase &database, const QString &table,
                    const QList<Transaction> &transactions, QString &error)
{
    return insertRows(
        database, table, 6, transactions.size(),
        [&](QSqlQuery &query, qsizetype row) { bindTransaction(query, transactions[row], true); },
        error);
}

} // namespace SampleData
