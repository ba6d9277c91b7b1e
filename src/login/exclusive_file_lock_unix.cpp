#include "exclusive_file_lock.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

namespace KvorraLib {

// An open-file-description lock: unlike a process's record lock, closing it leaves the locks of
// the process's other descriptors on the file alone.
ExclusiveFileLock::ExclusiveFileLock(const QString &path)
    : m_handle(::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC))
{
    if (m_handle < 0)
        return;
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = FirstLockByte;
    lock.l_len = LockBytes;
    m_held = ::fcntl(int(m_handle), F_OFD_SETLK, &lock) == 0;
}

ExclusiveFileLock::~ExclusiveFileLock()
{
    if (m_handle >= 0)
        ::close(int(m_handle));
}

} // namespace KvorraLib
