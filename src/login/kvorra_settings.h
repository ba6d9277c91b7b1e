// The component's own section of the per-user settings store.
#pragma once

#include <QSettings>
#include <QString>

namespace KvorraLib {

// Read anew for every login, so that a changed setting takes effect at the next attempt.
// Backends read their own keys through store().
class KvorraSettings
{
public:
    static constexpr auto driverKey = "driver";
    static constexpr auto dataFolderKey = "dataFolder";

    KvorraSettings();

    // "driver", "QSQLITE" when not set.
    QString driver() const;
    // "dataFolder", the "KvorraLib" folder under the generic data location when not set.
    QString dataFolder() const;
    const QSettings &store() const { return m_store; }

    // How a message names the setting key: «key» with the section it lives in.
    static QString describeKey(const char *key);

private:
    QSettings m_store;
};

} // namespace KvorraLib
