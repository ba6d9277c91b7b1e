// Client 1001's rows of the sample data (DialogFixture::createSampleClients), year 2026, as
// "id:GridColRef" and "id:SalaryType": as made, and after 150 is moved to 200. And the one check
// that the databases hold the rows a case expects.
#pragma once

#include "client_store.h"

#include <QTest>

const QStringList PayrollRowsBefore = {"1:150", "2:150", "3:200", "4:600", "5:150", "6:50"};
const QStringList PayrollRowsMoved = {"1:200", "2:200", "3:200", "4:600", "5:200", "6:50"};
const QStringList InvoiceRowsBefore = {"1:150", "2:600", "3:150", "4:200"};
const QStringList InvoiceRowsMoved = {"1:200", "2:600", "3:200", "4:200"};
const QStringList SettingsBefore = {
    "50:050", "101:101", "150:120", "200:130", "450:", "500:500", "501:510", "600:610", "1501:151"};

inline QStringList Without(QStringList rows, const QString &row)
{
    rows.removeOne(row);
    return rows;
}

// Compares client 1001's transactions of 2026 and its settings, read beside the dialog, with the
// rows given.
inline void verifyRows(const ClientStore &store, const QStringList &payrollRows,
                       const QStringList &invoiceRows, const QStringList &settings)
{
    const auto year = ClientStore::Part::Year;
    QCOMPARE(store.pairs(year, 1001, 2026, "SELECT id, GridColRef FROM TransPayroll ORDER BY id"),
             payrollRows);
    QCOMPARE(store.pairs(year, 1001, 2026, "SELECT id, GridColRef FROM TransInvoice ORDER BY id"),
             invoiceRows);
    QCOMPARE(store.pairs(ClientStore::Part::Client, 1001, 2026,
                         "SELECT id, SalaryType FROM Payroll ORDER BY id"),
             settings);
}
