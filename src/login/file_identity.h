// What tells one file on disk from another, and when its content last changed; one source file
// per operating system.
#pragma once

#include <QString>

#include <optional>

namespace KvorraLib {

// The volume a file lies on and its number there: a file keeps them when renamed, and a copy put
// in its place gets new ones.
struct FileIdentity
{
    quint64 device = 0;
    quint64 file = 0;
    friend bool operator==(const FileIdentity &, const FileIdentity &) = default;
};

// The size and the last write time of a file, to the finest step the system keeps.
struct FileStamp
{
    qint64 size = 0;
    qint64 modifiedNs = 0;
};

// The identity of the file path leads to, links followed; nullopt when it leads nowhere.
std::optional<FileIdentity> fileIdentity(const QString &path);

// The stamp of the file path leads to; nullopt when it leads nowhere.
std::optional<FileStamp> fileStamp(const QString &path);

} // namespace KvorraLib
