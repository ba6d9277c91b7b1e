#include "file_identity.h"

#include <QFile>

#include <sys/stat.h>

namespace KvorraLib {

namespace {

std::optional<struct stat> status(const QString &path)
{
    struct stat result = {};
    if (::stat(QFile::encodeName(path).constData(), &result) != 0)
        return std::nullopt;
    return result;
}

} // namespace

std::optional<FileIdentity> fileIdentity(const QString &path)
{
    const auto found = status(path);
    if (!found)
        return std::nullopt;
    return FileIdentity{quint64(found->st_dev), quint64(found->st_ino)};
}

std::optional<FileStamp> fileStamp(const QString &path)
{
    const auto found = status(path);
    if (!found)
        return std::nullopt;
    return FileStamp{qint64(found->st_size),
                     qint64(found->st_mtim.tv_sec) * 1000000000 + found->st_mtim.tv_nsec};
}

} // namespace KvorraLib
