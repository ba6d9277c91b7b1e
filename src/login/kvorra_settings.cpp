/*
 * Reads the component's settings from a QSettings store, either the per-user one under the
 * organisation and application names or a given file. Overrides replace stored values key by key.
 * The readers turn missing or malformed values into defaults, or into nullopt with a message
 * naming the key. The writers go straight to the store, so an override still wins afterwards.
 */
#include "kvorra_settings.h"

#include "login.h"

#include <QDir>
#include <QStandardPaths>

namespace KvorraLib {

KvorraSettings::KvorraSettings(const QVariantMap &overrides)
    : m_store(QSettings::UserScope, QLatin1String(organisation), QLatin1String(application)),
      m_overrides(overrides)
{
}

KvorraSettings::KvorraSettings(const QString &fileName, QSettings::Format format)
    : m_store(fileName, format)
{
}

QString KvorraSettings::fileUnder(const QString &configFolder)
{
    // For example, "/home/u/.config" gives "/home/u/.config/KvorraLib/Kvorra.conf".
    return QDir(configFolder)
        .filePath(QLatin1String(organisation) + u'/' + QLatin1String(application) +
                  QStringLiteral(".conf"));
}

QString KvorraSettings::driver() const
{
    const QVariant stored = value(driverKey);
    return stored.isValid() ? stored.toString() : QStringLiteral("QSQLITE");
}

QString KvorraSettings::dataFolder() const
{
    const QVariant stored = value(dataFolderKey);
    if (stored.isValid())
        return stored.toString();
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QLatin1String(organisation));
}

QVariant KvorraSettings::value(const char *key) const
{
    const QString name = QLatin1String(key);
    // An override counts by its key alone, so one holding an invalid QVariant hides the stored
    // value as well.
    return m_overrides.contains(name) ? m_overrides.value(name) : m_store.value(name);
}

std::optional<QString> KvorraSettings::requiredText(const char *key, QString &error) const
{
    // Text of only whitespace counts as missing, and the text returned is trimmed.
    const QString text = value(key).toString().trimmed();
    if (text.isEmpty()) {
        error = QStringLiteral("Innstillingen %1 mangler.").arg(describeKey(key));
        return std::nullopt;
    }
    return text;
}

std::optional<int> KvorraSettings::wholeNumber(const char *key, int defaultValue, int low, int high,
                                               QString &error) const
{
    const QVariant stored = value(key);
    // Only an absent key falls back to the default; a stored empty string fails toInt and gives
    // the message. With low 1 and high 60, " 30 " gives 30, while "0" or "abc" gives the error.
    if (!stored.isValid())
        return defaultValue;
    bool ok = false;
    const int number = stored.toString().trimmed().toInt(&ok);
    if (!ok || number < low || number > high) {
        error = QStringLiteral("Innstillingen %1 må være et heltall fra %2 til %3, ikke «%4».")
                    .arg(describeKey(key))
                    .arg(low)
                    .arg(high)
                    .arg(stored.toString());
        return std::nullopt;
    }
    return number;
}

void KvorraSettings::setValue(QAnyStringView key, const QVariant &value)
{
    m_store.setValue(key, value);
}

void KvorraSettings::clear()
{
    m_store.clear();
}

void KvorraSettings::sync()
{
    m_store.sync();
}

QStringList KvorraSettings::storedKeys() const
{
    return m_store.allKeys();
}

QString KvorraSettings::describeKey(const char *key)
{
    return QStringLiteral("«%1» (%2/%3)")
        .arg(QLatin1String(key), QLatin1String(organisation), QLatin1String(application));
}

QString kvorraDataFolder()
{
    return KvorraSettings().dataFolder();
}

} // namespace KvorraLib
