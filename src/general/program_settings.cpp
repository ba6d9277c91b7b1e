/*
 * Keeps the program's per-user values in one QSettings store named by the organisation and the
 * application: placement edges under one section, the journal folder under its own key. Each
 * accessor goes straight to the store; sync writes and rereads, and status reports how that went.
 */
#include "program_settings.h"

#include <QCoreApplication>

namespace Sub_mini {

namespace {

// An empty name falls back to QCoreApplication::applicationName, so a default-constructed store
// follows the running program.
QString storeName(const QString &applicationName)
{
    return applicationName.isEmpty() ? QCoreApplication::applicationName() : applicationName;
}

} // namespace

ProgramSettings::ProgramSettings(const QString &applicationName)
    : m_store(QSettings::UserScope, QLatin1String(organisation), storeName(applicationName))
{
}

bool ProgramSettings::hasPlacement(PlacementEdge edge) const
{
    return m_store.contains(placementKey(edge));
}

QString ProgramSettings::placement(PlacementEdge edge) const
{
    return m_store.value(placementKey(edge)).toString();
}

void ProgramSettings::setPlacement(PlacementEdge edge, const QString &twips)
{
    m_store.setValue(placementKey(edge), twips);
}

QString ProgramSettings::journalFolder() const
{
    return m_store.value(QLatin1String(journalFolderKey)).toString();
}

void ProgramSettings::setJournalFolder(const QString &folder)
{
    m_store.setValue(QLatin1String(journalFolderKey), folder);
}

void ProgramSettings::sync()
{
    m_store.sync();
}

QSettings::Status ProgramSettings::status() const
{
    return m_store.status();
}

void ProgramSettings::clear()
{
    m_store.clear();
}

QString ProgramSettings::fileName() const
{
    return m_store.fileName();
}

QString ProgramSettings::placementKey(PlacementEdge edge)
{
    // Width gives "wsize/width". The cast indexes placementKeys, whose order follows the enum's.
    return QLatin1String(placementSection) + u'/' +
           QLatin1String(placementKeys[static_cast<std::size_t>(edge)]);
}

void UseSettingsFolder(const QString &folder)
{
    // Both formats are redirected, so a store opened in either the native or the INI format lands
    // in folder.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
}

} // namespace Sub_mini
