/*
 * Supplies the base Connection's defaults for a connection that reaches no other years and runs no
 * transaction. Each such call fills error with a message for the user and gives false or nullptr,
 * and transaction() hands back an object whose steps all refuse.
 */
#include "login.h"

namespace KvorraLib {

namespace {

const auto noOtherYearsText =
    QStringLiteral("Denne forbindelsen når ikke klientens andre år, så de kan ikke leses.");

// The transaction of a connection that cannot run one: it never begins.
class UnavailableTransaction : public Transaction
{
public:
    // Begin fails like every other step, so the caller reports the message with nothing left open.
    // LockedOut stays false because no lock was ever waited for.
    bool begin(const TransactionLocks &, QString &error) override { return refuse(error); }
    bool holdOtherYear(qint32, QString &error) override { return refuse(error); }
    bool commit(QString &error) override { return refuse(error); }
    bool rollback(QString &error) override { return refuse(error); }
    bool lockedOut() const override { return false; }

private:
    static bool refuse(QString &error)
    {
        error = QStringLiteral("Denne forbindelsen kan ikke kjøre en transaksjon, så ingenting "
                               "kan endres gjennom den.");
        return false;
    }
};

} // namespace

bool Connection::otherYears(QList<qint32> &years, QString &error)
{
    // Emptied first, so a caller never reads an old list beside the false result.
    years.clear();
    error = noOtherYearsText;
    return false;
}

std::unique_ptr<Connection> Connection::openOtherYear(qint32, QString &error)
{
    error = noOtherYearsText;
    return nullptr;
}

std::unique_ptr<Transaction> Connection::transaction()
{
    return std::make_unique<UnavailableTransaction>();
}

std::unique_ptr<Connection> Connection::openAgain(QString &error)
{
    error = QStringLiteral("Denne forbindelsen kan ikke åpne databasene på nytt.");
    return nullptr;
}

} // namespace KvorraLib
