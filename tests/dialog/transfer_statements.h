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
// The lookups of a setting that exists: its id, then its payroll type, and above 500 its hour
// type.
inline QStringList Lookups(int id)
{
    QStringList lookups{
        Exists(id),
        QStringLiteral("SELECT SalaryType AS it FROM t..Payroll WHERE id = %1").arg(id)};
    if (id > 500)
        lookups.append(
            QStringLiteral("SELECT ActivitiesRef AS it FROM t..Payroll WHERE id = %1").arg(id));
    return lookups;
}
// The delete guard's reads in the connected year, sent before the delete.
inline QStringList CountReferences(int id)
{
    return {
        QStringLiteral("SELECT COUNT(*) AS it FROM ty..TransPayroll WHERE GridColRef = %1").arg(id),
        QStringLiteral("SELECT COUNT(*) AS it FROM ty..TransInvoice WHERE GridColRef = %1")
            .arg(id)};
}

// What a transfer that deletes sends after its updates. Where the delete commits apart from the
// move (SQLite files), the move's transaction counts the source's use first, so that a delete the
// guard would refuse moves nothing; the delete's own transaction then looks the source up and
// counts again.
inline QStringList DeleteAfterMove(int id, bool apart)
{
    QStringList statements = CountReferences(id);
    if (apart)
        statements += Lookups(id) + CountReferences(id);
    return statements << ReadSetting(id) << DeleteSetting(id);
}
// What a delete without a move sends: the source looked up again, counted, read and deleted.
inline QStringList DeleteAlone(int id)
{
    return Lookups(id) + CountReferences(id) + QStringList{ReadSetting(id), DeleteSetting(id)};
}

} // namespace Sent

// The line and the box's last paragraph after a failure that left the transactions moved and the
// source kept.
inline QString MovedSourceKeptLine(int from, int to)
{
    return QStringLiteral("Transaksjonene er flyttet til lønnsinnstilling %1, men lønnsinnstilling "
                          "%2 er ikke slettet.")
        .arg(to)
        .arg(from);
}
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
