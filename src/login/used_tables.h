// Whether a client's databases hold what the transfer dialog's statements use.
#pragma once

#include "login.h"
#include "login_storage.h"

#include <QSqlDatabase>

#include <functional>

namespace KvorraLib {

// Runs one statement whose prefixes are already resolved and that selects no row; gives the
// engine's message when it fails, else an empty text.
using StatementRunner = std::function<QString(const QString &statement)>;

// Checks, through run, that every table and column the dialog's statements name exists in the
// client's and the year's database as the prefixes resolve them: Payroll (id, SalaryType,
// ActivitiesRef), TransPayroll (GridColRef) and TransInvoice (GridColRef). Each probe names
// the table or column exactly as those statements do, so every engine resolves it by its own
// rules. A message for the user that names the first table or column missing (whose: e.g.
// "klient 1001, år 2026"); empty when all are there.
QString missingTableMessage(const StatementRunner &run, const PrefixReplacements &prefixes,
                            const QString &whose);
// The same check on an open Qt SQL connection.
QString missingTableMessage(const QSqlDatabase &database, const PrefixReplacements &prefixes,
                            const QString &whose);

} // namespace KvorraLib
