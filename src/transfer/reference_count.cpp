/*
 * Counts the payroll and invoice transactions that refer to a setting, year by year, into one
 * SettingReferences. CountYear runs both queries on one database. CountOtherYear first opens the
 * database of another year. CountReferences walks the connected year and then the others in order,
 * stopping at the first failure, and CountReferencesUnheld lists the years itself before counting.
 * Each failure path ends in NoteFailure, so a failure always carries text and failedYear names
 * where counting stopped.
 */
#include "reference_count.h"

#include "guarded_call.h"
#include "setting_lookup.h"

namespace {

// Each query is completed by the id in plain decimal digits.
const QString PayrollReferencesQuery =
    QStringLiteral("SELECT COUNT(*) AS it FROM ty..TransPayroll WHERE GridColRef = ");
const QString InvoiceReferencesQuery =
    QStringLiteral("SELECT COUNT(*) AS it FROM ty..TransInvoice WHERE GridColRef = ");

// Notes that year, or the listing of the years when 0, could not be counted, with a reason even
// when the component gave none.
void NoteFailure(SettingReferences &references, qint32 year)
{
    references.failedYear = year;
    if (references.failure.isEmpty())
        references.failure = QStringLiteral("Innloggingskomponenten oppga ingen grunn.");
}

// Adds year's counts to references; false with the failure noted there.
bool CountYear(KvorraLib::Database &database, qint32 year, SettingReferences &references)
{
    const QString id = QString::number(references.settingId);
    YearReferences counted{year, 0, 0};
    // The invoice query runs only when the payroll query succeeded. A year is appended only with
    // both counts, so years holds complete years in the order they were counted.
    if (!ReadCount(database, PayrollReferencesQuery + id, &counted.payroll, &references.failure) ||
        !ReadCount(database, InvoiceReferencesQuery + id, &counted.invoice, &references.failure)) {
        // Read straight after the failed query, so that a lock held past the wait can be told
        // apart from other failures.
        references.lockedOut = database.lockedOut();
        NoteFailure(references, year);
        return false;
    }
    references.years.append(counted);
    return true;
}

} // namespace

bool CountOtherYear(KvorraLib::Connection &connection, qint32 year, SettingReferences &references)
{
    std::unique_ptr<KvorraLib::Connection> other;
    GuardedCall(
        [&] {
            other = connection.openOtherYear(year, references.failure);
            return other != nullptr;
        },
        &references.failure);
    // other stays null when the open failed or threw. Either way references.failure already holds
    // the reason or gets the default below.
    KvorraLib::Database *database = other ? other->db() : nullptr;
    if (!database) {
        NoteFailure(references, year);
        return false;
    }
    return CountYear(*database, year, references);
}

SettingReferences CountReferences(KvorraLib::Connection &connection, qint32 connectedYear,
                                  const QList<qint32> &otherYears, qint32 settingId)
{
    SettingReferences references;
    references.settingId = settingId;
    if (!CountYear(*connection.db(), connectedYear, references))
        return references;
    for (const qint32 year : otherYears) {
        if (!CountOtherYear(connection, year, references))
            break;
    }
    return references;
}

SettingReferences CountReferencesUnheld(KvorraLib::Connection &connection, qint32 connectedYear,
                                        qint32 settingId, bool otherYears)
{
    QList<qint32> years;
    QString failure;
    const bool listed =
        !otherYears || GuardedCall([&] { return connection.otherYears(years, failure); }, &failure);
    SettingReferences references = CountReferences(connection, connectedYear, years, settingId);
    // A failed count keeps its own reason. The unlisted years are noted, with failedYear 0, only
    // when every count that ran succeeded.
    if (!listed && references.failure.isEmpty())
        NoteYearsUnlisted(references, failure);
    return references;
}

void NoteYearsUnlisted(SettingReferences &references, const QString &failure)
{
    references.failure = failure;
    NoteFailure(references, 0);
}
