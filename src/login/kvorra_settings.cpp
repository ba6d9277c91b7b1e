#include "kvorra_settings.h"

#include "login.h"

#include <QDir>
#include <QStandardPaths>

namespace KvorraLib {

namespace {

const auto organization = QStringLiteral("KvorraLib");
const auto application = QStringLiteral("Kvorra");

} // namespace

KvorraSettings::KvorraSettings() : m_store(QSettings::UserScope, organization, application) {}

QString KvorraSettings::driver() const
{
    return m_store.value(driverKey, QStringLiteral("QSQLITE")).toString();
}

QString KvorraSettings::dataFolder() const
{
    if (m_store.contains(dataFolderKey))
        return m_store.value(dataFolderKey).toString();
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(organization);
}

QString KvorraSettings::describeKey(const char *key)
{
    return QStringLiteral("«%1» (%2/%3)").arg(QLatin1String(key), organization, application);
}

QString kvorraDataFolder()
{
    return KvorraSettings().dataFolder();
}

} // namespace KvorraLib
