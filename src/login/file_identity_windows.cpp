#include "file_identity.h"

#include <QDir>

#include <windows.h>

namespace KvorraLib {

namespace {

// The system's record of the file path leads to. Opening without access rights reads it even
// while SQLite has the file open, and closing the handle leaves SQLite's locks alone: Windows
// ties a lock to the handle that took it. The backup flag lets a folder be opened too.
std::optional<BY_HANDLE_FILE_INFORMATION> information(const std::wstring &path)
{
    const HANDLE file = ::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return std::nullopt;
    BY_HANDLE_FILE_INFORMATION result = {};
    const bool read = ::GetFileInformationByHandle(file, &result);
    ::CloseHandle(file);
    if (!read)
        return std::nullopt;
    return result;
}

quint64 joined(DWORD high, DWORD low)
{
    return (quint64(high) << 32) | low;
}

} // namespace

SystemPath::SystemPath(const QString &path)
    : m_encoded(QDir::toNativeSeparators(path).toStdWString())
{
}

std::optional<FileIdentity> fileIdentity(const SystemPath &path)
{
    const auto found = information(path.m_encoded);
    if (!found)
        return std::nullopt;
    return FileIdentity{found->dwVolumeSerialNumber,
                        joined(found->nFileIndexHigh, found->nFileIndexLow)};
}

// Windows refuses to delete or replace a file that a program holds open, so there is no held
// file whose path could lead elsewhere.
std::optional<FileIdentity> heldFileIdentity(const QString &)
{
    return std::nullopt;
}

} // namespace KvorraLib
