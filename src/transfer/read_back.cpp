/*
 * Finds out what a failed transfer left behind by reading through a fresh connection.
 * ReadBackTransfer calls ReadOnce until a read succeeds or may not be retried. ReadOnce opens a
 * new connection, takes the transfer's locks in a transaction and has ReadInto fill a ReadBack,
 * then rolls back so that the read changes nothing. Every step writes its failure text into the
 * same ReadBack::failure.
 */
#include "read_back.h"

#include "guarded_call.h"
#include "reference_count.h"
#include "setting_lookup.h"

#include <QDeadlineTimer>
#include <QThread>

namespace {

// The pause between two tries on a restarting server.
constexpr int RetryPauseMilliseconds = 200;

bool ReadInto(KvorraLib::Connection &connection, qint32 connectedYear, qint32 fromId,
              ReadBack &found)
{
    // Passing no other years counts the connected year alone, so on success years.first() is that
    // year's count.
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

// One read through a new connection; *lockedOut tells whether it failed on a lock held past the
// wait.
ReadBack ReadOnce(KvorraLib::Connection &connection, qint32 connectedYear, qint32 fromId,
                  qint32 toId, const QStringList &transactionTables, bool *lockedOut)
{
    ReadBack found;
    const bool read = GuardedCall(
        [&] {
            const std::unique_ptr<KvorraLib::Connection> again =
                connection.openAgain(found.failure);
            if (!again)
                return false;
            const std::unique_ptr<KvorraLib::Transaction> transaction = again->transaction();
            // The locks cover both settings and the transaction tables. A lock held past the wait
            // is passed out through lockedOut, so that the caller returns instead of trying again.
            if (!transaction->begin({{fromId, toId}, transactionTables, {}}, found.failure)) {
                *lockedOut = transaction->lockedOut();
                return false;
            }
            const bool counted = ReadInto(*again, connectedYear, fromId, found);
            QString ignored;
            // The transaction only read, so it is rolled back. A failed rollback does not change
            // what was counted.
            transaction->rollback(ignored);
            return counted;
        },
        &found.failure);
    if (!read && found.failure.isEmpty())
        found.failure = QStringLiteral("Innloggingskomponenten oppga ingen grunn.");
    return found;
}

} // namespace

ReadBack ReadBackTransfer(KvorraLib::Connection &connection, qint32 connectedYear, qint32 fromId,
                          qint32 toId, const QStringList &transactionTables)
{
    const bool retries = connection.mayOpenAgainLater();
    // For example, with retries the deadline is 5,000 ms. After each failed try there is a 200 ms
    // pause until the deadline has passed. The try that then finds the deadline expired returns
    // with the note of how long it was tried.
    const QDeadlineTimer deadline(retries ? ReadBackRetrySeconds * 1000 : 0);
    for (;;) {
        bool lockedOut = false;
        ReadBack found =
            ReadOnce(connection, connectedYear, fromId, toId, transactionTables, &lockedOut);
        if (found.read() || lockedOut || !retries)
            return found;
        if (deadline.hasExpired()) {
            found.failure +=
                QStringLiteral(" (Prøvd på nytt i %1 sekunder.)").arg(ReadBackRetrySeconds);
            return found;
        }
        QThread::msleep(RetryPauseMilliseconds);
    }
}
