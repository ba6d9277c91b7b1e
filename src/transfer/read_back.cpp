#include "read_back.h"

#include "guarded_call.h"
#include "reference_count.h"
#include "setting_lookup.h"

namespace {

bool ReadInto(KvorraLib::Connection &connection, qint32 connectedYear, qint32 fromId,
              ReadBack &found)
{
    const SettingReferences counted = CountReferences(connection, connectedYear, {}, fromId);
    if (!counted.failure.isEmpty()) {
        found.failure = counted.failure;
        return false;
    }
    found.sourcePayroll = counted.years.first().payroll;
    found.sourceInvoice = counted.years.first().invoice;
    qint64 settings = 0;
    if (!CountSetting(*connection.db(), fromId, &settings, &found.failure))
        return false;
    found.sourceExists = settings > 0;
    return true;
}

} // namespace

ReadBack ReadBackTransfer(KvorraLib::Connection &connection, qint32 connectedYear, qint32 fromId,
                          qint32 toId, const QStringList &transactionTables)
{
    ReadBack found;
    const bool read = GuardedCall(
        [&] {
            const std::unique_ptr<KvorraLib::Connection> again =
                connection.openAgain(found.failure);
            if (!again)
                return false;
            const std::unique_ptr<KvorraLib::Transaction> transaction = again->transaction();
            if (!transaction->begin({{fromId, toId}, transactionTables, {}}, found.failure))
                return false;
            const bool counted = ReadInto(*again, connectedYear, fromId, found);
            QString ignored;
            transaction->rollback(ignored);
            return counted;
        },
        &found.failure);
    if (!read && found.failure.isEmpty())
        found.failure = QStringLiteral("Innloggingskomponenten oppga ingen grunn.");
    return found;
}
