// What tells one file on disk from another; one source file per operating system.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <string>

#ifndef Q_OS_WIN
struct stat;
#endif

namespace KvorraLib {

// The volume a file lies on and its number there: a file keeps them when renamed, and a copy put
// in its place gets new ones.
struct FileIdentity
{
    quint64 device = 0;
    quint64 file = 0;
    friend bool operator==(const FileIdentity &, const FileIdentity &) = default;
};

#ifndef Q_OS_WIN
// The identity of a file as stat or fstat describes it.
FileIdentity identityOf(const struct ::stat &found);
#endif

// A path in the form the system's calls take it, made once for a path that is looked at before
// every statement.
class SystemPath
{
public:
    SystemPath() = default;
    explicit SystemPath(const QString &path);

private:
    friend std::optional<FileIdentity> fileIdentity(const SystemPath &path);
#ifdef Q_OS_WIN
    std::wstring m_encoded;
#else
    QByteArray m_encoded;
#endif
};

// The identity of the file path leads to, links followed; nullopt when it leads nowhere.
std::optional<FileIdentity> fileIdentity(const SystemPath &path);

inline std::optional<FileIdentity> fileIdentity(const QString &path)
{
    return fileIdentity(SystemPath(path));
}

// The identity of the file that this process holds open under path (as the system names it,
// links resolved), read from the open descriptor without opening the file again; nullopt when the
// process holds no file under that name. Nullopt always where the system cannot tell (Windows,
// which refuses to delete or replace a file that a program holds open).
std::optional<FileIdentity> heldFileIdentity(const QString &path);

} // namespace KvorraLib
