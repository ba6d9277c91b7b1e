// The rows of a sample client and year, drawn from a seed.
#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace SampleData {

struct SampleRequest
{
    qint32 clientNumber = 0;
    qint32 year = 0;
    int payrollTransactions = 0;
    int invoiceTransactions = 0;
    quint32 seed = 0;
    // Payroll settings in all; at least minimumSettings. The ones beyond the first 16 have ids
    // above 500.
    int settings = 30;
    // Payroll transactions that go to one heavy setting (the highest id), spread evenly over the
    // year's transactions, on top of its share of the others; 0 for none.
    int heavyPayrollTransactions = 0;
};

constexpr int minimumSettings = 16;

struct PayrollSetting
{
    qint32 id = 0;
    QString salaryType;
    std::optional<qint32> activitiesRef; // hour type, for ids above 500 only
    QString description;
};

struct Transaction
{
    qint32 id = 0;
    qint32 gridColRef = 0;
    qint32 employeeNo = 0;
    qint32 invoiceNo = 0; // invoice transactions only
    QDate date;
    qint64 amountCents = 0;
};

struct Sample
{
    QList<PayrollSetting> settings; // ordered by id
    QList<Transaction> payroll;
    QList<Transaction> invoices;
    qint32 heavySettingId = 0; // 0 when the request asked for no heavy setting
};

// Settings with ids below 100, from 101 to 500 and above 500, and the transactions spread over
// them on dates of the year. The same request gives the same rows.
Sample generateSample(const SampleRequest &request);

} // namespace SampleData
