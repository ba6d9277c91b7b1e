#include "durable_append.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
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

AppendResult Failed(QString &error)
{
    error = qt_error_string(errno);
    return AppendResult::NotAdded;
}

AppendResult Refused(QString &error, const QString &reason)
{
    error = reason;
    return AppendResult::NotAdded;
}

// Why the journal file could not be opened: a symbolic link is named as such.
AppendResult OpenFailed(const QByteArray &path, QString &error)
{
    struct stat status = {};
    if (errno == ELOOP && ::lstat(path.constData(), &status) == 0 && S_ISLNK(status.st_mode))
        return Refused(error, QStringLiteral("filen er en symbolsk lenke, og journalen skrives "
                                             "aldri gjennom en lenke"));
    return Failed(error);
}

// Why the opened file may not take entries; empty when it may. Only a regular file with one name
// does: a hard link planted in a shared folder would send the entries into another file as well.
QString RefusalOf(int descriptor)
{
    struct stat status = {};
    if (::fstat(descriptor, &status) != 0)
        return qt_error_string(errno);
    if (!S_ISREG(status.st_mode))
        return QStringLiteral("filen er ikke en vanlig fil");
    if (status.st_nlink > 1)
        return QStringLiteral("filen har flere navn (harde lenker), og journalen skrives bare i en "
                              "fil med ett navn");
    return {};
}

bool ClearNonBlocking(int descriptor)
{
    const int flags = ::fcntl(descriptor, F_GETFL);
    return flags >= 0 && ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) == 0;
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

// Held while one entry is written, so that the file's length read under it is where the entry
// starts: every appender of this program takes it first.
bool LockForAppend(int descriptor)
{
    int result = 0;
    do
        result = ::flock(descriptor, LOCK_EX);
    while (result != 0 && errno == EINTR);
    return result == 0;
}

off_t FileLength(int descriptor)
{
    struct stat status = {};
    return ::fstat(descriptor, &status) == 0 ? status.st_size : -1;
}

// Whether the next entry may start where the file ends: it is empty, or its last byte is a line
// break. A byte that cannot be read counts as no line break; an empty line costs nothing.
bool EndsWithLineBreak(int descriptor, off_t length)
{
    char last = 0;
    return length == 0 || (::pread(descriptor, &last, 1, length - 1) == 1 && last == '\n');
}

// Cuts off the written bytes of an entry that failed, unless another writer has appended after
// them; then they stay, and the next append starts a line of its own. True when the file holds
// none of them any more, on the disk too.
bool TakeBack(int descriptor, off_t before, qsizetype written)
{
    return written == 0 || (FileLength(descriptor) == before + off_t(written) &&
                            ::ftruncate(descriptor, before) == 0 && ::fsync(descriptor) == 0);
}

// The failed append's reason, and what its bytes left in the file once taken back where they can
// be: all of them when the write went through but could not be made durable.
AppendResult TakenBack(int descriptor, off_t before, qsizetype written, qsizetype size,
                       QString &error)
{
    const int reason = errno;
    const bool cut = TakeBack(descriptor, before, written);
    error = qt_error_string(reason);
    if (cut)
        return AppendResult::NotAdded;
    return written == size ? AppendResult::WholeLeft : AppendResult::PartLeft;
}

bool SyncFolderOf(const QString &filePath)
{
    const Descriptor folder(
        ::open(QFile::encodeName(QFileInfo(filePath).absolutePath()).constData(),
               O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return folder.value >= 0 && ::fsync(folder.value) == 0;
}

} // namespace

// Read access only to see the file's last byte. A failed sync, of the file or of the folder that
// got it, takes the bytes back too: the caller then tells exactly what the file holds. O_NOFOLLOW:
// a symbolic link planted in a shared journal folder would otherwise send every entry into whatever
// file it names. O_NONBLOCK keeps a FIFO or a device from holding the open until it is refused; it
// is cleared for the write.
AppendResult AppendDurably(const QString &filePath, const QByteArray &bytes, QString &error)
{
    const QByteArray path = QFile::encodeName(filePath);
    const bool existed = ::access(path.constData(), F_OK) == 0;
    const Descriptor file(::open(
        path.constData(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0666));
    if (file.value < 0)
        return OpenFailed(path, error);
    if (const QString refusal = RefusalOf(file.value); !refusal.isEmpty())
        return Refused(error, refusal);
    if (!ClearNonBlocking(file.value) || !LockForAppend(file.value))
        return Failed(error);
    const off_t before = FileLength(file.value);
    if (before < 0)
        return Failed(error);
    const QByteArray entry = EndsWithLineBreak(file.value, before) ? bytes : '\n' + bytes;
    const qsizetype written = WriteAll(file.value, entry.constData(), entry.size());
    if (written < entry.size() || ::fsync(file.value) != 0 || (!existed && !SyncFolderOf(filePath)))
        return TakenBack(file.value, before, written, entry.size(), error);
    return AppendResult::Durable;
}
