/*
 * Writes the login component's connection settings, one function per driver: each clears the
 * settings and then writes the driver name with the values that driver needs. isolateSettings
 * hands the folder to the program's settings before any of these are written.
 */
#include "settings_pointer.h"

#include "kvorra_settings.h"
#include "program_settings.h"

namespace Bench {

using KvorraLib::KvorraSettings;

void isolateSettings(const QString &folder)
{
    Sub_mini::UseSettingsFolder(folder);
}

void pointComponentAtSqlite(const QString &dataFolder)
{
    KvorraSettings settings;
    settings.clear();
    settings.setValue(KvorraSettings::driverKey, "QSQLITE");
    settings.setValue(KvorraSettings::dataFolderKey, dataFolder);
}

void pointComponentAtPostgres(const QString &host, int port, const QString &database,
                              const QString &userName)
{
    KvorraSettings settings;
    settings.clear();
    // The port is stored as a number; host, database and user are stored as given, possibly empty.
    settings.setValue(KvorraSettings::driverKey, "QPSQL");
    settings.setValue(KvorraSettings::hostKey, host);
    settings.setValue(KvorraSettings::portKey, port);
    settings.setValue(KvorraSettings::databaseKey, database);
    settings.setValue(KvorraSettings::userNameKey, userName);
}

} // namespace Bench
