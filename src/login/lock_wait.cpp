#include "lock_wait.h"

#include <QStringList>

namespace KvorraLib {

namespace {

constexpr int sqliteBusy = 5;
constexpr int sqliteLocked = 6;

// SQLite's extended codes carry the primary code in their low byte.
bool sqliteLockWait(const QString &code)
{
    bool isNumber = false;
    const int primary = code.toInt(&isNumber) & 0xff;
    return isNumber && (primary == sqliteBusy || primary == sqliteLocked);
}

// The ODBC driver lists the native codes of every diagnostic record, separated by ';'.
bool sqlServerLockWait(const QString &codes)
{
    const QStringList lockCodes = {QStringLiteral("1222"), QStringLiteral("1205")};
    const QStringList given = codes.split(u';', Qt::SkipEmptyParts);
    for (const QString &code : given) {
        if (lockCodes.contains(code.trimmed()))
            return true;
    }
    return false;
}

} // namespace

bool isLockWait(const QSqlError &error, const QString &driverName)
{
    const QString code = error.nativeErrorCode();
    if (driverName == QLatin1String("QSQLITE"))
        return sqliteLockWait(code);
    if (driverName == QLatin1String("QPSQL"))
        return code == QLatin1String("55P03") || code == QLatin1String("40P01");
    if (driverName == QLatin1String("QODBC"))
        return sqlServerLockWait(code);
    return false;
}

} // namespace KvorraLib
