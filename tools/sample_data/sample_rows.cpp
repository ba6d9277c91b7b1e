#include "sample_rows.h"

#include <QSqlError>
#include <QSqlQuery>

#include <functional>

namespace SampleData {

namespace {

using RowBinder = std::function<void(QSqlQuery &, qsizetype row)>;

QVariant nullable(const std::optional<qint32> &value)
{
    return value ? QVariant(*value) : QVariant();
}

bool insertRows(const QSqlDatabase &database, const QString &insert, qsizetype rows,
                const RowBinder &bindRow, QString &error)
{
    QSqlQuery query(database);
    if (!query.prepare(insert)) {
        error = query.lastError().text();
        return false;
    }
    for (qsizetype row = 0; row < rows; ++row) {
        bindRow(query, row);
        if (!query.exec()) {
            error = query.lastError().text();
            return false;
        }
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
    query.addBindValue(transaction.date.toString(Qt::ISODate));
    query.addBindValue(transaction.amountCents);
}

} // namespace

bool insertSettings(const QSqlDatabase &database, const QString &table,
                    const QList<PayrollSetting> &settings, QString &error)
{
    return insertRows(
        database, QStringLiteral("INSERT INTO %1 VALUES (?, ?, ?, ?)").arg(table), settings.size(),
        [&](QSqlQuery &query, qsizetype row) {
            const PayrollSetting &setting = settings[row];
            query.addBindValue(setting.id);
            query.addBindValue(setting.salaryType);
            query.addBindValue(nullable(setting.activitiesRef));
            query.addBindValue(setting.description);
        },
        error);
}

bool insertPayroll(const QSqlDatabase &database, const QString &table,
                   const QList<Transaction> &transactions, QString &error)
{
    return insertRows(
        database, QStringLiteral("INSERT INTO %1 VALUES (?, ?, ?, ?, ?)").arg(table),
        transactions.size(),
        [&](QSqlQuery &query, qsizetype row) { bindTransaction(query, transactions[row], false); },
        error);
}

bool insertInvoices(const QSqlDatabase &database, const QString &table,
                    const QList<Transaction> &transactions, QString &error)
{
    return insertRows(
        database, QStringLiteral("INSERT INTO %1 VALUES (?, ?, ?, ?, ?, ?)").arg(table),
        transactions.size(),
        [&](QSqlQuery &query, qsizetype row) { bindTransaction(query, transactions[row], true); },
        error);
}

} // namespace SampleData
