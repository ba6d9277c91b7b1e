/*
 * Builds a sample's rows from one std::mt19937 seeded by the request, so the same request gives
 * the same rows. generateSample draws the setting ids range by range, then each setting's fields,
 * then the payroll and invoice transactions, which pick from the settings built first. Every draw
 * advances the shared generator, so changing the order or number of draws anywhere changes every
 * row after it.
 */
#include "sample_generator.h"

#include "random_draws.h"

#include <algorithm>
#include <numeric>

namespace SampleData {

namespace {

// count distinct ids are drawn from low to high, both included; count must not exceed high - low +
// 1.
struct IdRange
{
    qint32 low;
    qint32 high;
    int count;
};

// System settings below 100, client or system settings from 101 to 500, and the rest, with an
// hour type, above 500: up to 999, or twice as many ids as settings when there are many.
QList<IdRange> idRanges(int settings)
{
    // The first two ranges give 6 + 10 = minimumSettings ids. With 30 settings, above500 is 14 and
    // the third range is 501 to 999; with 300 it is 284 ids from 501 to 1068.
    const int above500 = settings - minimumSettings;
    return {{1, 99, 6}, {101, 500, 10}, {501, std::max(999, 500 + 2 * above500), above500}};
}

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
        // pick lies in taken to size - 1, so each step moves a not yet taken id into slot taken;
        // for 1 to 99 the first pick is one of 99 slots.
        const auto pick = taken + drawBelow(generator, static_cast<quint32>(ids.size() - taken));
        std::swap(ids[taken], ids[pick]);
    }
    // Sorting keeps the settings ordered by id across the ascending ranges.
    ids.resize(range.count);
    std::sort(ids.begin(), ids.end());
    return ids;
}

PayrollSetting drawSetting(std::mt19937 &generator, qint32 id)
{
    PayrollSetting setting;
    setting.id = id;
    // activitiesRef is drawn only for ids above 500, so settings above 500 take one more draw from
    // the generator.
    setting.salaryType = QString::number(drawBetween(generator, 100, 999));
    if (id > 500)
        setting.activitiesRef = static_cast<qint32>(drawBetween(generator, 1, 40));
    setting.description = descriptions.at(drawBelow(generator, descriptions.size()));
    return setting;
}

// Whether transaction `id` of `count` is one of the `heavy` ones spread evenly among them.
bool isHeavy(qint32 id, int count, int heavy)
{
    // Counts how many multiples of count id * heavy has passed: with count 10 and heavy 3 the
    // quotients run 0,0,0,1,1,1,2,2,2,3, so ids 4, 7 and 10 are heavy. qint64 keeps the product
    // from overflowing.
    return qint64(id) * heavy / count != qint64(id - 1) * heavy / count;
}

QList<Transaction> drawTransactions(std::mt19937 &generator, const SampleRequest &request,
                                    const QList<PayrollSetting> &settings, int count,
                                    bool isInvoice)
{
    const int heavy = isInvoice ? 0 : request.heavyPayrollTransactions;
    const QDate firstDay(request.year, 1, 1);
    QList<Transaction> transactions;
    transactions.reserve(count);
    for (qint32 id = 1; id <= count; ++id) {
        Transaction transaction;
        transaction.id = id;
        // A heavy transaction takes the last setting, the highest id, and skips the setting draw.
        transaction.gridColRef = isHeavy(id, count, heavy)
                                     ? settings.constLast().id
                                     : settings.at(drawBelow(generator, settings.size())).id;
        transaction.employeeNo = static_cast<qint32>(drawBetween(generator, 1, 60));
        transaction.invoiceNo = isInvoice ? 90000 + id : 0;
        // Offsets 0 to daysInYear - 1 cover every day of the year, 366 in a leap year.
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
    for (const IdRange &range : idRanges(request.settings)) {
        for (qint32 id : drawDistinctIds(generator, range))
            sample.settings.append(drawSetting(generator, id));
    }
    sample.payroll =
        drawTransactions(generator, request, sample.settings, request.payrollTransactions, false);
    sample.invoices =
        drawTransactions(generator, request, sample.settings, request.invoiceTransactions, true);
    if (request.heavyPayrollTransactions > 0)
        sample.heavySettingId = sample.settings.constLast().id;
    return sample;
}

} // namespace SampleData
