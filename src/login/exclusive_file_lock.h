// Every SQLite lock on a database file, held by a handle of its own; one source file per
// operating system.
#pragma once

#include <QString>

namespace KvorraLib {

// Holds every SQLite lock on a database file for as long as it lives, if no other connection
// holds one. The lock belongs to this object's own handle: releasing it leaves the locks that
// SQLite connections of this process hold on the same file alone.
class ExclusiveFileLock
{
public:
    explicit ExclusiveFileLock(const QString &path);
    ~ExclusiveFileLock();
    ExclusiveFileLock(const ExclusiveFileLock &) = delete;
    ExclusiveFileLock &operator=(const ExclusiveFileLock &) = delete;

    bool held() const { return m_held; }

private:
    // SQLite's locks on a database file: the pending byte, the reserved byte and the shared range.
    static constexpr qint64 FirstLockByte = 0x40000000;
    static constexpr qint64 LockBytes = 2 + 510;

    qintptr m_handle = -1;
    bool m_held = false;
};

} // namespace KvorraLib
