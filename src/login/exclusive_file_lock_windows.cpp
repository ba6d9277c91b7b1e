/*
 * Opens the database file on a handle of its own and tries once, without waiting, to take an
 * exclusive lock over SQLite's lock bytes. Held() reports the outcome, and closing the handle in
 * the destructor releases the lock.
 */
#include "exclusive_file_lock.h"

#include <QDir>

#include <windows.h>

namespace KvorraLib {

// Windows keeps byte-range locks per handle, as SQLite's own locks are.
ExclusiveFileLock::ExclusiveFileLock(const QString &path)
{
    const std::wstring native = QDir::toNativeSeparators(path).toStdWString();
    const HANDLE file = ::CreateFileW(native.c_str(), GENERIC_READ | GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    m_handle = reinterpret_cast<qintptr>(file);
    OVERLAPPED where = {};
    where.Offset = DWORD(FirstLockByte);
    // The offset's high half stays zero because FirstLockByte (0x40000000) fits in 32 bits.
    // LOCKFILE_FAIL_IMMEDIATELY turns a lock held elsewhere into false instead of a wait.
    m_held = ::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0,
                          DWORD(LockBytes), 0, &where);
}

ExclusiveFileLock::~ExclusiveFileLock()
{
    if (m_handle != -1)
        ::CloseHandle(reinterpret_cast<HANDLE>(m_handle));
}

} // namespace KvorraLib
