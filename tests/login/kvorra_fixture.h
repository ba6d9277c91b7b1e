// A data folder of real SQLite files with the component's settings pointed at it, kept away from
// the user's own settings store.
#pragma once

#include "kvorra_settings.h"
#include "login.h"
#include "sqlite_client_files.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

class KvorraFixture
{
public:
    // Call before anything reads a setting: the settings store's location is fixed at first use.
    static void isolateSettingsStore(const QTemporaryDir &settingsFolder)
    {
        QStandardPaths::setTestModeEnabled(true);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsFolder.path());
    }

    KvorraFixture()
    {
        clearSettings();
        setSetting(KvorraLib::KvorraSettings::dataFolderKey, m_dataFolder.path());
    }
    ~KvorraFixture() { clearSettings(); }

    QString folder() const { return m_dataFolder.path(); }
    QStringList files() const { return QDir(folder()).entryList(QDir::Files, QDir::Name); }

    // The component's settings as stored, a "key=value" line each: read back through the store,
    // which is a file on Linux and the registry on Windows.
    static QString settingsText()
    {
        const KvorraLib::KvorraSettings store;
        QString text;
        for (const QString &key : store.storedKeys())
            text += key + u'=' + store.value(qPrintable(key)).toString() + u'\n';
        return text;
    }

    static void setSetting(QAnyStringView key, const QVariant &value)
    {
        KvorraLib::KvorraSettings().setValue(key, value);
    }

    void createClient(qint32 clientNumber, const QStringList &statements = {}) const
    {
        SqliteClientFiles(folder()).createClient(clientNumber, statements);
    }
    void createYear(qint32 clientNumber, qint32 year, const QStringList &statements = {}) const
    {
        SqliteClientFiles(folder()).createYear(clientNumber, year, statements);
    }

    // A connection through a component made by the registry, as the dialog makes it.
    static std::unique_ptr<KvorraLib::Connection> login(qint32 clientNumber, qint32 year)
    {
        KvorraLib::ComponentRegistry registry;
        KvorraLib::registerKvorra(registry);
        const auto component = registry.create(QLatin1String(KvorraLib::kvorraClassId));
        std::unique_ptr<KvorraLib::Connection> connection;
        if (!component->Loginn(clientNumber, {}, {}, connection, year))
            qWarning("Login refused: %s", qPrintable(component->m_error()));
        return connection;
    }

private:
    static void clearSettings() { KvorraLib::KvorraSettings().clear(); }

    QTemporaryDir m_dataFolder;
};
