#include "file_identity.h"

#include <QFile>

#include <dirent.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

namespace KvorraLib {

FileIdentity identityOf(const struct stat &found)
{
    return FileIdentity{quint64(found.st_dev), quint64(found.st_ino)};
}

SystemPath::SystemPath(const QString &path) : m_encoded(QFile::encodeName(path)) {}

std::optional<FileIdentity> fileIdentity(const SystemPath &path)
{
    struct stat found = {};
    if (::stat(path.m_encoded.constData(), &found) != 0)
        return std::nullopt;
    return identityOf(found);
}

// The file itself is never opened: closing any descriptor of a file drops every POSIX lock the
// process holds on it, SQLite's included. The process's descriptor table names each open file,
// and fstat of SQLite's own descriptor reads its identity.
std::optional<FileIdentity> heldFileIdentity(const QString &path)
{
    const QByteArray wanted = QFile::encodeName(path);
    DIR *descriptors = ::opendir("/proc/self/fd");
    if (!descriptors)
        return std::nullopt;
    std::optional<FileIdentity> held;
    while (const dirent *entry = ::readdir(descriptors)) {
        char target[PATH_MAX];
        const ssize_t length =
            ::readlinkat(::dirfd(descriptors), entry->d_name, target, sizeof target);
        if (length != wanted.size() || ::memcmp(target, wanted.constData(), size_t(length)) != 0)
            continue;
        struct stat found = {};
        if (::fstat(::atoi(entry->d_name), &found) == 0) {
            held = identityOf(found);
            break;
        }
    }
    ::closedir(descriptors);
    return held;
}

} // namespace KvorraLib
