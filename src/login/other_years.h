// How a backend reaches the client's other years from one login (see Connection::otherYears).
#pragma once

#include "login.h"

#include <QSqlDatabase>

namespace KvorraLib {

// Another year held against change while a transaction of the login runs; let go when destroyed,
// after the transaction has ended.
class HeldYear
{
public:
    virtual ~HeldYear() = default;
};

class OtherYears
{
public:
    virtual ~OtherYears() = default;
    // The year the login is connected to, which is none of the other years.
    virtual qint32 connectedYear() const = 0;
    // login is the Qt SQL connection of the login the years are reached from.
    virtual bool list(const QSqlDatabase &login, QList<qint32> &years, QString &error) const = 0;
    virtual std::unique_ptr<Connection> open(const QSqlDatabase &login, qint32 year,
                                             QString &error) const = 0;
    // Holds year's tables against change inside the transaction open on login; nullptr with a
    // message for the user in error, and lockedOut set when another program held a lock past the
    // wait.
    virtual std::unique_ptr<HeldYear> hold(const QSqlDatabase &login, qint32 year,
                                           const QStringList &yearTables, QString &error,
                                           bool &lockedOut) const = 0;
};

} // namespace KvorraLib
