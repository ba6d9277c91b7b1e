/*
 * Checks that a client's databases hold the tables and columns the transfer dialog uses, by
 * running probe SELECTs that return no rows through a StatementRunner. For each table, in a fixed
 * order, the whole table is probed first and then each column on its own. The check stops at the
 * first failure and reports it with the engine's own message. The QSqlDatabase overload only wraps
 * a QSqlQuery as the runner.
 */
#include "used_tables.h"

#include "sql_database.h"

#include <QSqlError>
#include <QSqlQuery>

namespace KvorraLib {

namespace {

struct UsedTable
{
    QString prefixed; // as the dialog's statements name it, prefix included
    QString name;
    QStringList columns;
};

const QList<UsedTable> &usedTables()
{
    // The list is built once, on first use, and its order decides which failure is reported when
    // several things are missing.
    static const QList<UsedTable> tables = {
        {QStringLiteral("t..Payroll"),
         QStringLiteral("Payroll"),
         {QStringLiteral("id"), QStringLiteral("SalaryType"), QStringLiteral("ActivitiesRef")}},
        {QStringLiteral("ty..TransPayroll"),
         QStringLiteral("TransPayroll"),
         {QStringLiteral("GridColRef")}},
        {QStringLiteral("ty..TransInvoice"),
         QStringLiteral("TransInvoice"),
         {QStringLiteral("GridColRef")}},
    };
    return tables;
}

// The engine's message for a probe selecting `what` from table, or empty when it runs.
QString probe(const StatementRunner &run, const PrefixReplacements &prefixes,
              const UsedTable &table, const QString &what)
{
    // WHERE 1 = 0 means the probe returns no rows, so it only tests whether the engine can resolve
    // and read the name. For example, the id column probe is "SELECT id FROM t..Payroll WHERE 1 =
    // 0" with its prefix rewritten.
    return run(rewriteDatabasePrefixes(
        QStringLiteral("SELECT %1 FROM %2 WHERE 1 = 0").arg(what, table.prefixed), prefixes));
}

} // namespace

QString missingTableMessage(const StatementRunner &run, const PrefixReplacements &prefixes,
                            const QString &whose)
{
    const QString refused = QStringLiteral("Databasen for %1 kan ikke brukes: ").arg(whose);
    for (const UsedTable &table : usedTables()) {
        // The table is probed first, so that a missing table is not reported as its first missing
        // column.
        const QString tableFailure = probe(run, prefixes, table, QStringLiteral("*"));
        if (!tableFailure.isEmpty())
            return refused + QStringLiteral("tabellen «%1» finnes ikke eller kan ikke leses (%2).")
                                 .arg(table.name, tableFailure);
        for (const QString &column : table.columns) {
            const QString columnFailure = probe(run, prefixes, table, column);
            if (!columnFailure.isEmpty())
                return refused + QStringLiteral("tabellen «%1» mangler kolonnen «%2» (%3).")
                                     .arg(table.name, column, columnFailure);
        }
    }
    return QString();
}

QString missingTableMessage(const QSqlDatabase &database, const PrefixReplacements &prefixes,
                            const QString &whose)
{
    // database is captured by reference, which holds because the runner is used only inside this
    // call.
    const StatementRunner run = [&database](const QString &statement) {
        QSqlQuery query(database);
        return query.exec(statement) ? QString() : engineMessage(query.lastError());
    };
    return missingTableMessage(run, prefixes, whose);
}

} // namespace KvorraLib
