#include "durable_append.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Closes the descriptor when it goes out of scope, after any error has been read.
struct Descriptor
{
    explicit Descriptor(int value) : value(value) {}
    ~Descriptor()
    {
        if (value >= 0)
            ::close(value);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    const int value;
};

bool Failed(QString &error)
{
    error = qt_error_string(errno);
    return false;
}

// How many of size bytes from data were written, retrying after a signal; errno tells why a
// write stopped short.
qsizetype WriteAll(int descriptor, const char *data, qsizetype size)
{
    qsizetype done = 0;
    while (done < size) {
        const ssize_t written = ::write(descriptor, data + done, size_t(size - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            if (written == 0)
                errno = ENOSPC;
            break;
        }
        done += written;
    }
    return done;
}

bool SyncFolderOf(const QString &filePath)
{
    const Descriptor folder(
        ::open(QFile::encodeName(QFileInfo(filePath).absolutePath()).constData(),
               O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return folder.value >= 0 && ::fsync(folder.value) == 0;
}

} // namespace

bool AppendDurably(const QString &filePath, const QByteArray &bytes, QString &error)
{
    const QByteArray path = QFile::encodeName(filePath);
    const bool existed = ::access(path.constData(), F_OK) == 0;
    const Descriptor file(
        ::open(path.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666));
    if (file.value < 0)
        return Failed(error);
    const qsizetype written = WriteAll(file.value, bytes.constData(), bytes.size());
    if (written < bytes.size()) {
        const int reason = errno;
        if (written > 0)
            WriteAll(file.value, "\n", 1);
        errno = reason;
        return Failed(error);
    }
    if (::fsync(file.value) != 0)
        return Failed(error);
    if (!existed && !SyncFolderOf(filePath))
        return Failed(error);
    return true;
}
