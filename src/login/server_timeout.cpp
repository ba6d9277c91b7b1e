/*
 * Reads both server timeouts through the settings' whole-number check, with each one's default,
 * lowest and highest value.
 */
#include "server_timeout.h"

#include "kvorra_settings.h"

namespace KvorraLib {

std::optional<int> connectTimeout(const KvorraSettings &settings, QString &error)
{
    return settings.wholeNumber(KvorraSettings::connectTimeoutKey, 5, 1, 300, error);
}

std::optional<int> lockTimeout(const KvorraSettings &settings, QString &error)
{
    return settings.wholeNumber(KvorraSettings::lockTimeoutKey, 30, 1, 3600, error);
}

} // namespace KvorraLib
