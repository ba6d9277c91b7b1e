#include "settings_pointer.h"

#include <QSettings>

namespace Bench {

namespace {

QSettings componentSettings()
{
    return QSettings(QSettings::UserScope, QStringLiteral("KvorraLib"), QStringLiteral("Kvorra"));
}

} // namespace

void isolateSettings(const QString &folder)
{
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
}

void pointComponentAtSqlite(const QString &dataFolder)
{
    QSettings settings = componentSettings();
    settings.clear();
    settings.setValue("driver", "QSQLITE");
    settings.setValue("dataFolder", dataFolder);
}

void pointComponentAtPostgres(const QString &host, int port, const QString &database,
                              const QString &userName)
{
    QSettings settings = componentSettings();
    settings.clear();
    settings.setValue("driver", "QPSQL");
    settings.setValue("host", host);
    settings.setValue("port", port);
    settings.setValue("database", database);
    settings.setValue("userName", userName);
}

} // namespace Bench
