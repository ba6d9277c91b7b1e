/*
 * Reads the whole row of one payroll setting, turning any failure, thrown or reported, into false
 * with a message.
 */
#include "setting_row.h"

#include "guarded_call.h"

bool ReadSettingRow(KvorraLib::Database &database, qint32 id, KvorraLib::RowValues *row,
                    QString *error)
{
    error->clear();
    const bool read = GuardedCall(
        [&] {
            QString strSql =
                QStringLiteral("SELECT * FROM t..Payroll WHERE ID = ") + QString::number(id);
            if (database.selectRow(strSql, *row))
                return true;
            *error = database.m_error();
            return false;
        },
        error);
    // A failure without a reason still gets a fixed text, so false never comes with an empty
    // error.
    if (!read && error->isEmpty())
        *error = QStringLiteral("Innloggingskomponenten oppga ingen grunn.");
    return read;
}
