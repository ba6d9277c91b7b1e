// The delete step's guard: before the source setting is deleted, counts the transactions that
// still refer to it in the connected year and in every other year of the client that the login
// reaches. The setting lives in the client's database, shared by all its years, so a move in the
// connected year alone can leave other years pointing at it. Reads only.
#include "frm_transfer.h"

#include <optional>
#include <stdexcept>

namespace {

// Each query is completed by the id in plain decimal digits.
const QString PayrollReferencesQuery =
    QStringLiteral("SELECT COUNT(*) AS it FROM ty..TransPayroll WHERE GridColRef = ");
const QString InvoiceReferencesQuery =
    QStringLiteral("SELECT COUNT(*) AS it FROM ty..TransInvoice WHERE GridColRef = ");

// The count strSql selects as column "it"; nothing, with the component's reason in failure when
// it gives one, when the count cannot be read or the call fails outright.
std::optional<qint64> Count(KvorraLib::Database &database, QString strSql, QString &failure)
{
    try {
        const QVariant value = database.GetSql(strSql, QStringLiteral("it"), QVariant());
        failure = database.m_error();
        bool isNumber = false;
        const qint64 count = value.toLongLong(&isNumber);
        if (failure.isEmpty() && isNumber)
            return count;
    } catch (const std::exception &thrown) {
        failure = QString::fromUtf8(thrown.what());
    }
    return std::nullopt;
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
    const std::optional<qint64> payroll =
        Count(database, PayrollReferencesQuery + id, references.failure);
    const std::optional<qint64> invoice =
        payroll ? Count(database, InvoiceReferencesQuery + id, references.failure) : std::nullopt;
    if (!invoice) {
        NoteFailure(references, year);
        return false;
    }
    references.years.append({year, *payroll, *invoice});
    return true;
}

void CountOtherYears(KvorraLib::Connection &connection, SettingReferences &references)
{
    QList<qint32> years;
    if (!connection.otherYears(years, references.failure)) {
        NoteFailure(references, 0);
        return;
    }
    for (const qint32 year : std::as_const(years)) {
        const std::unique_ptr<KvorraLib::Connection> other =
            connection.openOtherYear(year, references.failure);
        KvorraLib::Database *database = other ? other->db() : nullptr;
        if (!database) {
            NoteFailure(references, year);
            return;
        }
        if (!CountYear(*database, year, references))
            return;
    }
}

} // namespace

// What refers to the source setting. A count that cannot be made, also one whose call fails
// outright, leaves its failure noted, so that the delete is refused.
SettingReferences frmTransfer::CountSourceReferences()
{
    SettingReferences references;
    references.settingId = m_fromId;
    KvorraLib::Database *database = CurrentDatabase();
    if (!database) {
        references.failure = QStringLiteral("Ingen database er koblet til.");
        NoteFailure(references, m_year);
        return references;
    }
    try {
        if (CountYear(*database, m_year, references))
            CountOtherYears(*m_connection, references);
    } catch (const std::exception &failure) {
        references.failure = QString::fromUtf8(failure.what());
        NoteFailure(references, references.failedYear);
    }
    return references;
}
