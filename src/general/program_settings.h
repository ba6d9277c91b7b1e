// The program's own per-user settings store: its window placement and its journal's folder.
#pragma once

#include <QSettings>
#include <QString>

#include <array>

namespace Sub_mini {

// One store per application under the organisation name that earlier Windows builds of the
// payroll tools used for their per-user settings, so that existing entries stay where they are.
// Where the user's store has no value, a system-wide store of the same name stands in.
class ProgramSettings
{
public:
    static constexpr auto organisation = "VB and VBA Program Settings";
    static constexpr auto placementSection = "wsize";
    static constexpr auto journalFolderKey = "journal/folder";

    // The four values of the window placement, in the order in which they are written and
    // applied: the outer frame's left, top, width and height in twips.
    enum class PlacementEdge { Left, Top, Width, Height };
    static constexpr std::array<PlacementEdge, 4> placementEdges = {
        PlacementEdge::Left, PlacementEdge::Top, PlacementEdge::Width, PlacementEdge::Height};
    // Each edge's key under placementSection, in the order of PlacementEdge.
    static constexpr std::array<const char *, 4> placementKeys = {"left", "top", "width", "height"};

    // applicationName names the store; the running program's name when empty.
    explicit ProgramSettings(const QString &applicationName = {});

    bool hasPlacement(PlacementEdge edge) const;
    // The stored text of edge, empty when none is stored.
    QString placement(PlacementEdge edge) const;
    void setPlacement(PlacementEdge edge, const QString &twips);

    // The journal's folder, empty when not set.
    QString journalFolder() const;
    void setJournalFolder(const QString &folder);

    // Writes what was set and reads what others wrote; status() tells whether that worked.
    void sync();
    QSettings::Status status() const;
    // Removes every value of this application's user store.
    void clear();
    // Where the user store lies: a file, or a registry path on Windows.
    QString fileName() const;

private:
    static QString placementKey(PlacementEdge edge);

    QSettings m_store;
};

// Points the per-user settings stores of this process (the program's own and the login
// component's) at folder, for tests and benchmarks that must not touch the user's own settings.
// Call before the first store is opened.
void UseSettingsFolder(const QString &folder);

} // namespace Sub_mini
