#include "durable_append.h"

#include <QDir>

#include <windows.h>

#include <string>

namespace {

// Closes the handle when it goes out of scope, after any error has been read.
struct FileHandle
{
    explicit FileHandle(HANDLE value) : value(value) {}
    ~FileHandle()
    {
        if (value != INVALID_HANDLE_VALUE)
            ::CloseHandle(value);
    }
    FileHandle(const FileHandle &) = delete;
    FileHandle &operator=(const FileHandle &) = delete;
    const HANDLE value;
};

AppendResult Failed(QString &error, DWORD reason = ::GetLastError())
{
    error = qt_error_string(int(reason));
    return AppendResult::NotAdded;
}

// Why the opened file may not take entries; empty when it may. Only a regular file on a disk with
// one name does: a symbolic link or junction (opened as itself, not followed) or a hard link
// planted in a shared folder would send the entries into another file.
QString RefusalOf(HANDLE file)
{
    BY_HANDLE_FILE_INFORMATION information = {};
    if (!::GetFileInformationByHandle(file, &information))
        return qt_error_string(int(::GetLastError()));
    if (information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return QStringLiteral("filen er en symbolsk lenke, og journalen skrives aldri gjennom en "
                              "lenke");
    if (::GetFileType(file) != FILE_TYPE_DISK ||
        (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return QStringLiteral("filen er ikke en vanlig fil");
    if (information.nNumberOfLinks > 1)
        return QStringLiteral("filen har flere navn (harde lenker), og journalen skrives bare i en "
                              "fil med ett navn");
    return {};
}

// How many of size bytes from data were written; GetLastError tells why a write stopped short.
qsizetype WriteAll(HANDLE file, const char *data, qsizetype size)
{
    qsizetype done = 0;
    while (done < size) {
        const DWORD chunk = DWORD(qMin<qsizetype>(size - done, 1 << 30));
        DWORD written = 0;
        if (!::WriteFile(file, data + done, chunk, &written, nullptr))
            break;
        if (written == 0) {
            ::SetLastError(ERROR_DISK_FULL);
            break;
        }
        done += written;
    }
    return done;
}

// Held while one entry is written. Windows does not promise that two processes' appends land one
// after the other (Wine lets them overlap), so every appender waits for this lock first. The
// locked byte lies far beyond the end of any journal, where the lock stops no reader.
class AppendLock
{
public:
    explicit AppendLock(HANDLE file) : m_file(file)
    {
        m_region.OffsetHigh = 0x7FFFFFFF;
        m_locked = ::LockFileEx(m_file, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &m_region);
    }
    ~AppendLock()
    {
        if (m_locked)
            ::UnlockFileEx(m_file, 0, 1, 0, &m_region);
    }
    AppendLock(const AppendLock &) = delete;
    AppendLock &operator=(const AppendLock &) = delete;
    bool locked() const { return m_locked; }

private:
    const HANDLE m_file;
    OVERLAPPED m_region = {};
    bool m_locked = false;
};

// Whether the next entry may start where the file ends: it is empty, or its last byte is a line
// break. A byte that cannot be read counts as no line break; an empty line costs nothing.
bool EndsWithLineBreak(HANDLE file, LONGLONG length)
{
    if (length == 0)
        return true;
    OVERLAPPED at = {};
    at.Offset = DWORD(length - 1);
    at.OffsetHigh = DWORD((length - 1) >> 32);
    char last = 0;
    DWORD read = 0;
    return ::ReadFile(file, &last, 1, &read, &at) && read == 1 && last == '\n';
}

LONGLONG FileLength(HANDLE file)
{
    LARGE_INTEGER length = {};
    return ::GetFileSizeEx(file, &length) ? length.QuadPart : -1;
}

// Cuts off the written bytes of an entry that failed, unless another writer has appended after
// them; then they stay, and the next append starts a line of its own. The append handle cannot
// set the file's end, so a handle with write access does it, opened as the appending one was:
// never through a link. True when the file holds none of them any more, on the disk too.
bool TakeBack(HANDLE file, const std::wstring &path, LONGLONG before, qsizetype written)
{
    if (written == 0)
        return true;
    if (FileLength(file) != before + written)
        return false;
    const FileHandle cutter(::CreateFileW(
        path.c_str(), FILE_WRITE_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    LARGE_INTEGER end = {};
    end.QuadPart = before;
    return cutter.value != INVALID_HANDLE_VALUE && RefusalOf(cutter.value).isEmpty() &&
           ::SetFilePointerEx(cutter.value, end, nullptr, FILE_BEGIN) &&
           ::SetEndOfFile(cutter.value) && ::FlushFileBuffers(cutter.value);
}

// The failed append's reason, and what its bytes left in the file once taken back where they can
// be: all of them when the write went through but could not be made durable.
AppendResult TakenBack(HANDLE file, const std::wstring &path, LONGLONG before, qsizetype written,
                       qsizetype size, QString &error)
{
    const DWORD reason = ::GetLastError();
    const bool cut = TakeBack(file, path, before, written);
    Failed(error, reason);
    if (cut)
        return AppendResult::NotAdded;
    return written == size ? AppendResult::WholeLeft : AppendResult::PartLeft;
}

} // namespace

// FILE_APPEND_DATA without FILE_WRITE_DATA: every write lands at the end, as O_APPEND does.
// FILE_READ_DATA so that the handle can take the append lock and see the file's last byte.
// FlushFileBuffers writes the data and the file's entry in its folder to the disk; when it fails,
// the bytes are taken back as those of a write that did not fit.
// FILE_FLAG_OPEN_REPARSE_POINT opens a link as itself, so that it is refused instead of followed.
AppendResult AppendDurably(const QString &filePath, const QByteArray &bytes, QString &error)
{
    const std::wstring path = QDir::toNativeSeparators(filePath).toStdWString();
    const FileHandle file(
        ::CreateFileW(path.c_str(), FILE_READ_DATA | FILE_APPEND_DATA | SYNCHRONIZE,
                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (file.value == INVALID_HANDLE_VALUE)
        return Failed(error);
    if (const QString refusal = RefusalOf(file.value); !refusal.isEmpty()) {
        error = refusal;
        return AppendResult::NotAdded;
    }
    const AppendLock lock(file.value);
    if (!lock.locked())
        return Failed(error);
    const LONGLONG before = FileLength(file.value);
    if (before < 0)
        return Failed(error);
    const QByteArray entry = EndsWithLineBreak(file.value, before) ? bytes : '\n' + bytes;
    const qsizetype written = WriteAll(file.value, entry.constData(), entry.size());
    if (written < entry.size() || !::FlushFileBuffers(file.value))
        return TakenBack(file.value, path, before, written, entry.size(), error);
    return AppendResult::Durable;
}
