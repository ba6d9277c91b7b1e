#include "journal_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Journal {
namespace {

// What a file that is not regular is, for the user.
QString KindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("en mappe");
    if (S_ISFIFO(mode))
        return QStringLiteral("en FIFO (et navngitt rør)");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("en enhet");
    if (S_ISSOCK(mode))
        return QStringLiteral("en sokkel");
    return QStringLiteral("ingen vanlig fil");
}

QString NotRegular(mode_t mode)
{
    return QStringLiteral("filen er %1, ikke en vanlig fil").arg(KindOf(mode));
}

// Why stat found nothing to read: a link is named as such.
QString StatFailed(const QByteArray &path)
{
    const int reason = errno;
    struct stat link = {};
    if (reason == ELOOP)
        return QStringLiteral("lenkene går i ring");
    if (reason == ENOENT && ::lstat(path.constData(), &link) == 0 && S_ISLNK(link.st_mode))
        return QStringLiteral("filen er en lenke til noe som ikke finnes");
    return qt_error_string(reason);
}

} // namespace

// The path is looked at before it is opened, so that no device or FIFO is opened at all;
// O_NONBLOCK keeps one swapped in between from holding the open, and fstat of what was opened
// refuses it.
bool OpenRegularFile(const QString &path, QFile &file, QString &refusal)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat status = {};
    if (::stat(name.constData(), &status) != 0) {
        refusal = StatFailed(name);
        return false;
    }
    if (!S_ISREG(status.st_mode)) {
        refusal = NotRegular(status.st_mode);
        return false;
    }
    const int descriptor = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        refusal = qt_error_string(errno);
        return false;
    }
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        refusal = S_ISREG(status.st_mode) ? qt_error_string(errno) : NotRegular(status.st_mode);
        ::close(descriptor);
        return false;
    }
    if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        refusal = file.errorString();
        ::close(descriptor);
        return false;
    }
    return true;
}

} // namespace Journal
