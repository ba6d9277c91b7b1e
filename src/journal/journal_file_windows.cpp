#include "journal_file.h"

#include <QDir>
#include <QFileInfo>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace Journal {
namespace {

QString SystemReason()
{
    return qt_error_string(int(::GetLastError()));
}

} // namespace

// Windows has no FIFOs or devices among a folder's files, but a name such as a console's opens a
// device: the handle's type and attributes are checked before the file is read.
bool OpenRegularFile(const QString &path, QFile &file, QString &refusal)
{
    const HANDLE handle =
        ::CreateFileW(QDir::toNativeSeparators(path).toStdWString().c_str(), GENERIC_READ,
                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        refusal = ::GetLastError() == ERROR_ACCESS_DENIED && QFileInfo(path).isDir()
                      ? QStringLiteral("filen er en mappe, ikke en vanlig fil")
                      : SystemReason();
        return false;
    }
    BY_HANDLE_FILE_INFORMATION information = {};
    if (::GetFileType(handle) != FILE_TYPE_DISK ||
        !::GetFileInformationByHandle(handle, &information) ||
        (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        refusal = QStringLiteral("filen er ingen vanlig fil");
        ::CloseHandle(handle);
        return false;
    }
    const int descriptor = ::_open_osfhandle(intptr_t(handle), _O_RDONLY | _O_BINARY);
    if (descriptor < 0) {
        refusal = QStringLiteral("filen kunne ikke åpnes for lesing");
        ::CloseHandle(handle);
        return false;
    }
    if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        refusal = file.errorString();
        ::_close(descriptor);
        return false;
    }
    return true;
}

} // namespace Journal
