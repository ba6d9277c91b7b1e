#include "login.h"

namespace KvorraLib {

namespace {

const auto noOtherYearsText =
    QStringLiteral("Denne forbindelsen når ikke klientens andre år, så de kan ikke leses.");

} // namespace

bool Connection::otherYears(QList<qint32> &years, QString &error)
{
    years.clear();
    error = noOtherYearsText;
    return false;
}

std::unique_ptr<Connection> Connection::openOtherYear(qint32, QString &error)
{
    error = noOtherYearsText;
    return nullptr;
}

} // namespace KvorraLib
