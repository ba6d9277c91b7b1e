// Reading the payroll settings: the lookups of a setting's description by its id.
#pragma once

#include "login.h"
#include "setting_description.h"

#include <optional>

// Ids up to this one are never looked up, so their settings are never described.
constexpr qint32 LargestUnlookedSettingId = 100;

// The single value that strSql selects as column "it", as text: the empty text for no row or a
// null value. False with the database's message in *error when the query fails.
bool ReadValue(KvorraLib::Database &database, const QString &strSql, QString *value,
               QString *error);

// The count that strSql selects as column "it"; false with the component's reason in *error.
bool ReadCount(KvorraLib::Database &database, const QString &strSql, qint64 *count, QString *error);

// How many settings have this id in the client's database now (0 or 1); false with the
// component's reason in *error.
bool CountSetting(KvorraLib::Database &database, qint32 id, qint64 *count, QString *error);

// The setting with this id as the database holds it now, nothing in *described when no such id
// exists. False with the database's message in *error when a query fails.
bool DescribeSetting(KvorraLib::Database &database, qint32 id,
                     std::optional<SettingDescription> *described, QString *error);
