#include "reference_count.h"

#include "guarded_call.h"

namespace {

// Each query is completed by the id in plain decimal digits.
const QString PayrollReferencesQuery =
    QStringLiteral("SELECT COUNT(*) AS it FROM ty..TransPayroll WHERE GridColRef = ");
const QString InvoiceReferencesQuery =
    QStringLiteral("SELECT COUNT(*) AS it FROM ty..TransInvoice WHERE GridColRef = ");

// The count strSql selects as column "it"; false with the component's reason in *error.
bool Count(KvorraLib::Database &database, const QString &strSql, qint64 *count, QString *error)
{
    return GuardedCall(
        [&] {
            QString statement = strSql;
            const QVariant value = database.GetSql(statement, QStringLiteral("it"), QVariant());
            *error = database.m_error();
            bool isNumber = false;
            *count = value.toLongLong(&isNumber);
            return error->isEmpty() && isNumber;
        },
        error);
}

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
    if (!Count(database, PayrollReferencesQuery + id, &counted.payroll, &references.failure) ||
        !Count(database, InvoiceReferencesQuery + id, &counted.invoice, &references.failure)) {
        references.lockedOut = database.lockedOut();
        NoteFailure(references, year);
        return false;
    }
    references.years.append(counted);
    return true;
}

// Counts year once transaction, when there is one, holds it.
bool CountOtherYear(KvorraLib::Connection &connection, KvorraLib::Transaction *transaction,
                    qint32 year, SettingReferences &references)
{
    if (transaction &&
        !GuardedCall([&] { return transaction->holdOtherYear(year, references.failure); },
                     &references.failure)) {
        references.lockedOut = transaction->lockedOut();
        NoteFailure(references, year);
        return false;
    }
    std::unique_ptr<KvorraLib::Connection> other;
    GuardedCall(
        [&] {
            other = connection.openOtherYear(year, references.failure);
            return other != nullptr;
        },
        &references.failure);
    KvorraLib::Database *database = other ? other->db() : nullptr;
    if (!database) {
        NoteFailure(references, year);
        return false;
    }
    return CountYear(*database, year, references);
}

SettingReferences CountYears(KvorraLib::Connection &connection, KvorraLib::Transaction *transaction,
                             qint32 connectedYear, qint32 settingId, bool otherYears)
{
    SettingReferences references;
    references.settingId = settingId;
    KvorraLib::Database *database = connection.db();
    if (!CountYear(*database, connectedYear, references) || !otherYears)
        return references;
    QList<qint32> years;
    if (!GuardedCall([&] { return connection.otherYears(years, references.failure); },
                     &references.failure)) {
        NoteFailure(references, 0);
        return references;
    }
    for (const qint32 year : std::as_const(years)) {
        if (!CountOtherYear(connection, transaction, year, references))
            break;
    }
    return references;
}

} // namespace

SettingReferences CountReferences(KvorraLib::Connection &connection,
                                  KvorraLib::Transaction &transaction, qint32 connectedYear,
                                  qint32 settingId)
{
    return CountYears(connection, &transaction, connectedYear, settingId, true);
}

SettingReferences CountReferencesUnheld(KvorraLib::Connection &connection, qint32 connectedYear,
                                        qint32 settingId, bool otherYears)
{
    return CountYears(connection, nullptr, connectedYear, settingId, otherYears);
}
