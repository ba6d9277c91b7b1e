#include "sqlite_stale_wal.h"

#include <QDateTime>
#include <QFile>

#include <fcntl.h>
#include <unistd.h>

namespace KvorraLib {

namespace {

// SQLite's locks on a database file: the pending byte, the reserved byte and the shared range.
constexpr off_t FirstLockByte = 0x40000000;
constexpr off_t LockBytes = 2 + 510;

// Holds every SQLite lock on a database file for as long as it lives, if no other connection
// holds one. An open-file-description lock: unlike a process's record lock, closing it leaves
// the locks that SQLite connections of this process hold on the same file alone.
class ExclusiveFileLock
{
public:
    explicit ExclusiveFileLock(const QString &path)
        : m_descriptor(::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC))
    {
        if (m_descriptor < 0)
            return;
        struct flock lock = {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        lock.l_start = FirstLockByte;
        lock.l_len = LockBytes;
        m_held = ::fcntl(m_descriptor, F_OFD_SETLK, &lock) == 0;
    }
    ~ExclusiveFileLock()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }
    ExclusiveFileLock(const ExclusiveFileLock &) = delete;
    ExclusiveFileLock &operator=(const ExclusiveFileLock &) = delete;

    bool held() const { return m_held; }

private:
    int m_descriptor;
    bool m_held = false;
};

} // namespace

bool setStaleWalAside(const QString &databasePath)
{
    const QString wal = databasePath + QStringLiteral("-wal");
    if (!QFile::exists(wal))
        return true;
    const ExclusiveFileLock lock(databasePath);
    if (!lock.held())
        return false;
    const QString aside = wal + QStringLiteral(".stale-") +
                          QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    if (!QFile::rename(wal, aside))
        return false;
    QFile::remove(databasePath + QStringLiteral("-shm"));
    return true;
}

} // namespace KvorraLib
