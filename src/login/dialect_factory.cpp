/*
 * Picks the SQL dialect from the required "dialect" setting. The trimmed text must equal
 * "postgresql" or "sqlserver" exactly, case included; any other text fails with a message naming
 * the setting.
 */
#include "server_dialect.h"

#include "kvorra_settings.h"

namespace KvorraLib {

std::unique_ptr<ServerDialect> createDialect(const KvorraSettings &settings, QString &error)
{
    const std::optional<QString> name = settings.requiredText(KvorraSettings::dialectKey, error);
    // A missing or blank setting leaves requiredText's message in error.
    if (!name)
        return nullptr;
    if (*name == QLatin1String("postgresql"))
        return std::make_unique<PostgresDialect>();
    if (*name == QLatin1String("sqlserver"))
        return SqlServerDialect::create(settings, error);
    error = QStringLiteral("Ukjent SQL-dialekt «%1» i innstillingen %2: bruk «postgresql» eller "
                           "«sqlserver».")
                .arg(*name, KvorraSettings::describeKey(KvorraSettings::dialectKey));
    return nullptr;
}

} // namespace KvorraLib
