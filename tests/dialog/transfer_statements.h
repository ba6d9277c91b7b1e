// The statements the dialog sends for a transfer, written as the dialog writes them, for the tests
// that expect them.
#pragma once

#include <QStringList>

namespace Sent {

inline QString MovePayroll(int from, int to)
{
    return QStringLiteral("UPDATE ty..TransPayroll SET GridColRef=%1 WHERE GridColRef=%2")
        .arg(to)
        .arg(from);
}
inline QString MoveInvoice(int from, int to)
{
    return QStringLiteral("UPDATE ty..TransInvoice SET GridColRef=%1 WHERE GridColRef=%2")
        .arg(to)
        .arg(from);
}
inline QString DeleteSetting(int id)
{
    return QStringLiteral("DELETE FROM t..Payroll WHERE ID = %1").arg(id);
}
// The source's whole row, read for the journal just before it is deleted.
inline QString ReadSetting(int id)
{
    return QStringLiteral("SELECT * FROM t..Payroll WHERE ID = %1").arg(id);
}
// Whether the setting exists: the first lookup of every id above 100.
inline QString Exists(int id)
{
    return QStringLiteral("SELECT id AS it FROM t..Payroll WHERE id = %1").arg(id);
}
// The lookups of a setting from 101 to 500 that exists: its id, then its payroll type.
inline QStringList Lookups(int id)
{
    return {Exists(id),
            QStringLiteral("SELECT SalaryType AS it FROM t..Payroll WHERE id = %1").arg(id)};
}
// The delete guard's reads in the connected year, sent before the delete.
inline QStringList CountReferences(int id)
{
    return {
        QStringLiteral("SELECT COUNT(*) AS it FROM ty..TransPayroll WHERE GridColRef = %1").arg(id),
        QStringLiteral("SELECT COUNT(*) AS it FROM ty..TransInvoice WHERE GridColRef = %1")
            .arg(id)};
}

} // namespace Sent

// The line and the box's last paragraph after a failure that rolled the transfer back.
inline const QString RolledBackLine =
    QStringLiteral("Ingenting er endret: overføringen ble rullet tilbake.");
// A failure's box text, and the log's lines, once the transfer was rolled back.
inline QString RolledBackBox(const QString &failure)
{
    return failure + QStringLiteral("\n\n") + RolledBackLine;
}
inline QString RolledBackLog(const QString &failure)
{
    return QStringLiteral("\r\nFEIL - ") + failure + QStringLiteral("\r\n") + RolledBackLine;
}
// The start of the failure text when another program held a lock past the busy wait.
inline const QString BusyStart =
    QStringLiteral("Et annet program arbeider med klientens data akkurat nå");
