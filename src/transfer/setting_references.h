// What the transfer's delete step counted before deleting a payroll setting: for each year of the
// client, the transactions that still refer to the setting.
#pragma once

#include <QList>
#include <QString>

struct YearReferences
{
    qint32 year = 0;
    qint64 payroll = 0; // rows of TransPayroll
    qint64 invoice = 0; // rows of TransInvoice
    friend bool operator==(const YearReferences &, const YearReferences &) = default;
};

// "3 lønnstransaksjoner og 1 fakturatransaksjon"
QString CountedTransactions(qint64 payroll, qint64 invoice);

struct SettingReferences
{
    qint32 settingId = 0;
    // The years counted, the connected year first and then the others in ascending order, those
    // without a reference included.
    QList<YearReferences> years;
    // Why the count stopped short, empty when every year the login reaches was counted.
    QString failure;
    // The year whose count failed; 0 when the client's years could not be listed.
    qint32 failedYear = 0;
    // The count failed because another program held that year's lock past the wait.
    bool lockedOut = false;

    // Whether any counted year has a transaction that refers to the setting.
    bool inUse() const;
    // Every year was counted and none refers to the setting.
    bool allowsDelete() const { return failure.isEmpty() && !inUse(); }
    // Why the setting is not deleted, for the user; empty when the delete is allowed.
    QString refusalText() const;
    // The counted years other than the connected one that refer to the setting, each as
    // " År <year>: <counted transactions>."
    QString otherYearsInUse() const;
};
