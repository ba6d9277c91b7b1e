// The component's own section of the per-user settings store.
#pragma once

#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace KvorraLib {

// Read anew for every login, so that a changed setting takes effect at the next attempt.
// Backends read their own keys through value() and the checked readers, whose messages name
// the faulty setting.
class KvorraSettings
{
public:
    static constexpr auto organisation = "KvorraLib";
    static constexpr auto application = "Kvorra";
    static constexpr auto driverKey = "driver";
    static constexpr auto dataFolderKey = "dataFolder";
    static constexpr auto hostKey = "host";
    static constexpr auto portKey = "port";
    static constexpr auto databaseKey = "database";
    static constexpr auto userNameKey = "userName";
    static constexpr auto connectTimeoutKey = "connectTimeout";
    static constexpr auto lockTimeoutKey = "lockTimeout";
    static constexpr auto connectionStringKey = "connectionString";
    static constexpr auto dialectKey = "dialect";
    static constexpr auto clientDatabasePatternKey = "clientDatabasePattern";
    static constexpr auto yearDatabasePatternKey = "yearDatabasePattern";

    // overrides take the place of stored values with the same key, for programs that are told
    // on their command line where the databases are.
    explicit KvorraSettings(const QVariantMap &overrides = {});
    // The store in fileName of format instead of the user's: for a program that writes the
    // settings another process (with another configuration folder) reads.
    KvorraSettings(const QString &fileName, QSettings::Format format);

    // Where the user store lies under a configuration folder, on systems that keep it in files.
    static QString fileUnder(const QString &configFolder);

    // "driver", "QSQLITE" when not set.
    QString driver() const;
    // "dataFolder", the organisation's folder under the generic data location when not set.
    QString dataFolder() const;
    QVariant value(const char *key) const;

    // The text of key; nullopt with a message in error when it is missing or empty.
    std::optional<QString> requiredText(const char *key, QString &error) const;
    // The whole number of key, defaultValue when not set; nullopt with a message in error when
    // it is not a whole number from low to high.
    std::optional<int> wholeNumber(const char *key, int defaultValue, int low, int high,
                                   QString &error) const;

    // Writing the store itself, for the programs that set the component up.
    void setValue(QAnyStringView key, const QVariant &value);
    void clear();
    void sync();
    QStringList storedKeys() const;

    // How a message names the setting key: «key» with the section it lives in.
    static QString describeKey(const char *key);

private:
    QSettings m_store;
    QVariantMap m_overrides;
};

} // namespace KvorraLib
