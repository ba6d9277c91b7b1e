// Inserting a sample's rows into the component's tables, wherever these live.
#pragma once

#include "sample_generator.h"

#include <QSqlDatabase>

namespace SampleData {

// Each inserts its rows through prepared multi-row statements into `table` (a table of the
// component's schema, qualified as the database needs) on the open database; false with the reason
// in error. The caller holds the transaction.
bool insertSettings(const QSqlDatabase &database, const QString &table,
                    const QList<PayrollSetting> &settings, QString &error);
bool insertPayroll(const QSqlDatabase &database, const QString &table,
                   const QList<Transaction> &transactions, QString &error);
bool insertInvoices(const QSqlDatabase &database, const QString &table,
                    const QList<Transaction> &transactions, QString &error);

} // namespace SampleData
