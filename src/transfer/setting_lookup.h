// Reading the payroll settings: the lookups of a setting's description by its id.
#pragma once

#include "login.h"
#include "setting_description.h"

#include <optional>

// The single value that strSql selects as column "it", as text: the empty text for no row or a
// null value. False with the database's message in *error when the query fails.
bool ReadValue(KvorraLib::Database &database, const QString &strSql, QString *value,
               QString *error);

// The setting with this id as the database holds it now, nothing in *described when no such id
// exists. False with the database's message in *error when a query fails.
bool DescribeSetting(KvorraLib::Database &database, qint32 id,
                     std::optional<SettingDescription> *described, QString *error);
