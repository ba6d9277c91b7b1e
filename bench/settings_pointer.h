// Points the login component's settings (in the settings store of the running benchmark, which
// lives in a temporary folder) at the databases to use.
#pragma once

#include <QString>

namespace Bench {

// Keeps this process's settings in folder, away from the user's own.
void isolateSettings(const QString &folder);
void pointComponentAtSqlite(const QString &dataFolder);
void pointComponentAtPostgres(const QString &host, int port, const QString &database,
                              const QString &userName);

} // namespace Bench
