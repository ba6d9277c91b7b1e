#include "sample_generator.h"

#include "random_draws.h"

#include <algorithm>
#include <numeric>

namespace SampleData {

namespace {

struct IdRange
{
    qint32 low;
    qint32 high;
    int count;
};

// System settings below 100, client or system settings from 101 to 500, and settings with an
// hour type above 500.
constexpr IdRange idRanges[] = {{1, 99, 6}, {101, 500, 10}, {501, 999, 14}};

const QStringList descriptions = {
    QStringLiteral("Fastlønn"),
    QStringLiteral("Timelønn"),
    QStringLiteral("Overtid 50 %"),
    QStringLiteral("Overtid 100 %"),
    QStringLiteral("Feriepenger"),
    QStringLiteral("Bilgodtgjørelse"),
    QStringLiteral("Diett"),
    QStringLiteral("Bonus"),
    QStringLiteral("Fagforeningstrekk"),
    QStringLiteral("Pensjonstrekk"),
};

// `count` distinct ids of the range in ascending order: the first steps of a Fisher-Yates shuffle.
QList<qint32> drawDistinctIds(std::mt19937 &generator, const IdRange &range)
{
    QList<qint32> ids(range.high - range.low + 1);
    std::iota(ids.begin(), ids.end(), range.low);
    for (int taken = 0; taken < range.count; ++taken) {
        const auto pick = taken + drawBelow(generator, static_cast<quint32>(ids.size() - taken));
        std::swap(ids[taken], ids[pick]);
    }
    ids.resize(range.count);
    std::sort(ids.begin(), ids.end());
    return ids;
}

PayrollSetting drawSetting(std::mt19937 &generator, qint32 id)
{
    PayrollSetting setting;
    setting.id = id;
    setting.salaryType = QString::number(drawBetween(generator, 100, 999));
    if (id > 500)
        setting.activitiesRef = static_cast<qint32>(drawBetween(generator, 1, 40));
    setting.description = descriptions.at(drawBelow(generator, descriptions.size()));
    return setting;
}

QList<Transaction> drawTransactions(std::mt19937 &generator, const SampleRequest &request,
                                    const QList<PayrollSetting> &settings, int count,
                                    bool isInvoice)
{
    const QDate firstDay(request.year, 1, 1);
    QList<Transaction> transactions;
    transactions.reserve(count);
    for (qint32 id = 1; id <= count; ++id) {
        Transaction transaction;
        transaction.id = id;
        transaction.gridColRef = settings.at(drawBelow(generator, settings.size())).id;
        transaction.employeeNo = static_cast<qint32>(drawBetween(generator, 1, 60));
        transaction.invoiceNo = isInvoice ? 90000 + id : 0;
        transaction.date = firstDay.addDays(drawBelow(generator, firstDay.daysInYear()));
        transaction.amountCents = drawBetween(generator, -50'000, 5'000'000);
        transactions.append(transaction);
    }
    return transactions;
}

} // namespace

Sample generateSample(const SampleRequest &request)
{
    std::mt19937 generator(request.seed);
    Sample sample;
    for (const IdRange &range : idRanges) {
        for (qint32 id : drawDistinctIds(generator, range))
            sample.settings.append(drawSetting(generator, id));
    }
    sample.payroll =
        drawTransactions(generator, request, sample.settings, request.payrollTransactions, false);
    sample.invoices =
        drawTransactions(generator, request, sample.settings, request.invoiceTransactions, true);
    return sample;
}

} // namespace SampleData
