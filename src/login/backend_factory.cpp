#include "backend.h"

#include "kvorra_settings.h"
#include "sqlite_backend.h"

namespace KvorraLib {

std::unique_ptr<Backend> createBackend(const KvorraSettings &settings, QString &error)
{
    const QString driver = settings.driver();
    if (driver == QLatin1String("QSQLITE"))
        return SqliteBackend::create(settings, error);
    error = QStringLiteral("Ukjent databasedriver «%1» i innstillingen %2.")
                .arg(driver, KvorraSettings::describeKey(KvorraSettings::driverKey));
    return nullptr;
}

} // namespace KvorraLib
