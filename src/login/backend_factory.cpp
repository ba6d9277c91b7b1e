/*
 * Picks the database backend from the driver setting: QSQLITE goes to SqliteBackend, while QPSQL
 * and QODBC go to a server backend that also gets a lock timeout from the settings. Qt must have
 * the driver installed first. Every failing step leaves a message in error and returns nullptr.
 */
#include "backend.h"

#include "kvorra_settings.h"
#include "odbc_backend.h"
#include "postgres_backend.h"
#include "server_timeout.h"
#include "sqlite_backend.h"

#include <QSqlDatabase>

namespace KvorraLib {

namespace {

const auto sqliteDriver = QStringLiteral("QSQLITE");
const auto postgresDriver = QStringLiteral("QPSQL");
const auto odbcDriver = QStringLiteral("QODBC");

bool driverInstalled(const QString &driver, QString &error)
{
    if (QSqlDatabase::isDriverAvailable(driver))
        return true;
    error = QStringLiteral("Databasedriveren «%1» i innstillingen %2 er ikke installert.")
                .arg(driver, KvorraSettings::describeKey(KvorraSettings::driverKey));
    return false;
}

} // namespace

std::unique_ptr<ServerBackend> createServerBackend(const KvorraSettings &settings, QString &error)
{
    const QString driver = settings.driver();
    // QSQLITE is named in the message but refused here; createBackend handles it before calling
    // this.
    if (driver != postgresDriver && driver != odbcDriver) {
        error =
            QStringLiteral("Ukjent databasedriver «%1» i innstillingen %2: bruk %3, %4 eller %5.")
                .arg(driver, KvorraSettings::describeKey(KvorraSettings::driverKey), sqliteDriver,
                     postgresDriver, odbcDriver);
        return nullptr;
    }
    if (!driverInstalled(driver, error))
        return nullptr;
    std::unique_ptr<ServerBackend> backend;
    if (driver == postgresDriver)
        backend = PostgresBackend::create(settings, error);
    else
        backend = OdbcBackend::create(settings, error);
    // lockTimeout is asked only when a backend was made. A failed create keeps its own error and
    // yields nullopt, so nullptr is returned below.
    const auto lockWait = backend ? lockTimeout(settings, error) : std::nullopt;
    if (!lockWait)
        return nullptr;
    backend->setLockTimeout(*lockWait);
    return backend;
}

std::unique_ptr<Backend> createBackend(const KvorraSettings &settings, QString &error)
{
    if (settings.driver() != sqliteDriver)
        return createServerBackend(settings, error);
    if (!driverInstalled(sqliteDriver, error))
        return nullptr;
    return SqliteBackend::create(settings, error);
}

} // namespace KvorraLib
