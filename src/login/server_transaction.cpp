// The lock statements both server dialects build.
#include "server_dialect.h"

namespace KvorraLib {

QStringList ServerDialect::buildLockStatements(const TransactionLocks &locks,
                                               const QString &rowLock, const QString &tableLock)
{
    QStringList statements;
    // With no payroll ids, no row lock statement is built, rather than one with an empty list.
    if (!locks.payrollIds.isEmpty()) {
        QStringList ids;
        for (const qint32 id : locks.payrollIds)
            ids.append(QString::number(id));
        // One statement covers all ids, e.g. ids 3 and 7 put "3, 7" in rowLock's %1.
        statements.append(rowLock.arg(ids.join(QStringLiteral(", "))));
    }
    for (const QString &table : locks.yearTables)
        statements.append(tableLock.arg(QStringLiteral("ty..") + table));
    return statements;
}

} // namespace KvorraLib
