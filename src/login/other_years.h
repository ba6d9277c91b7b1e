// How a backend reaches the client's other years from one login (see Connection::otherYears).
#pragma once

#include "login.h"

#include <QSqlDatabase>

namespace KvorraLib {

class OtherYears
{
public:
    virtual ~OtherYears() = default;
    // login is the Qt SQL connection of the login the years are reached from.
    virtual bool list(const QSqlDatabase &login, QList<qint32> &years, QString &error) const = 0;
    virtual std::unique_ptr<Connection> open(const QSqlDatabase &login, qint32 year,
                                             QString &error) const = 0;
};

} // namespace KvorraLib
