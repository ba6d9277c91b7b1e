// A child program for the full-disk test: moves setting 150 of client 1001, year 2026, to 200 and
// deletes it, through the real login component, on a disk that is nearly full. It mounts a small
// tmpfs on DISK_FOLDER, copies the client's files there from WORLD_FOLDER, logs in and looks both
// settings up, then fills the disk with a file of its own until FREE_BYTES (rounded down to the
// disk's block) stay free, and runs the transfer. Then it copies every file of the disk but the
// filler back to WORLD_FOLDER as the transfer left them, with their -journal, -wal and -shm (the
// connection still open, as the dialog keeps it), and prints one line of JSON: the result's
// outcome ("outcome", null when nothing was sent), "outcomeLine", "log", "failure" and
// "journalFailure", the disk's "block" and the bytes "free" before the transfer.
//
// Mounting takes a mount namespace of its own, so that the disk is the child's alone and goes with
// it: run it only through `unshare --mount` (with `--map-root-user` where the user is not root).
// It exits with 77 when the disk cannot be mounted.
//
//   full_disk_transfer WORLD_FOLDER DISK_FOLDER FREE_BYTES JOURNAL_FILE
#include "sqlite_transfer_world.h"

#include <QCoreApplication>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

constexpr int CannotMount = 77;
// Beside the files and the free bytes asked for, the disk holds what the login's own files take
// (the -shm and -wal of a file in WAL mode) before the filler takes the rest.
constexpr qint64 Headroom = 1 << 20;
const QString Filler = QStringLiteral("filler");

qint64 FolderBytes(const QDir &folder)
{
    qint64 bytes = 0;
    for (const QFileInfo &file : folder.entryInfoList(QDir::Files))
        bytes += file.size();
    return bytes;
}

struct Space
{
    qint64 block = 0;
    qint64 free = 0;
};

// The disk's block and the bytes free on it; nullopt when it cannot be asked.
std::optional<Space> SpaceOn(const QString &folder)
{
    struct statvfs disk = {};
    if (statvfs(QFile::encodeName(folder).constData(), &disk) != 0)
        return std::nullopt;
    return Space{qint64(disk.f_frsize), qint64(disk.f_bavail) * qint64(disk.f_frsize)};
}

// Copies every file of from but the filler to to, in place of what is there.
bool CopyFiles(const QDir &from, const QDir &to, QString &error)
{
    for (const QString &file : from.entryList(QDir::Files)) {
        if (file == Filler)
            continue;
        QFile::remove(to.filePath(file));
        if (!QFile::copy(from.filePath(file), to.filePath(file))) {
            error = QStringLiteral("cannot copy ") + from.filePath(file);
            return false;
        }
    }
    return true;
}

// Fills the disk until free bytes, rounded down to its block, stay free: the space then.
std::optional<Space> FillDisk(const QDir &disk, qint64 free, QString &error)
{
    const std::optional<Space> before = SpaceOn(disk.path());
    const qint64 filler = before ? before->free - free / before->block * before->block : -1;
    const int file = open(QFile::encodeName(disk.filePath(Filler)).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    const bool filled = file >= 0 && filler >= 0 && posix_fallocate(file, 0, filler) == 0;
    if (file >= 0)
        close(file);
    const std::optional<Space> after = SpaceOn(disk.path());
    if (filled && after)
        return after;
    error = QStringLiteral("cannot leave %1 bytes free (%2)")
                .arg(free)
                .arg(before ? QString::number(before->free) + QStringLiteral(" free")
                            : QStringLiteral("no free space told"));
    return std::nullopt;
}

int Fail(const QString &error, int code = 1)
{
    std::fprintf(stderr, "full disk transfer: %s\n", qPrintable(error));
    return code;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 5) {
        std::fputs("usage: full_disk_transfer WORLD_FOLDER DISK_FOLDER FREE_BYTES JOURNAL_FILE\n",
                   stderr);
        return 2;
    }
    const QDir world(arguments[1]);
    const QDir disk(arguments[2]);
    const qint64 free = arguments[3].toLongLong();
    const QByteArray size = QByteArray::number(FolderBytes(world) + free + Headroom);
    if (mount("tmpfs", QFile::encodeName(disk.path()).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
              ("size=" + size + ",mode=0700").constData()) != 0)
        return Fail(QStringLiteral("cannot mount a tmpfs on %1: %2")
                        .arg(disk.path(), QString::fromLocal8Bit(strerror(errno))),
                    CannotMount);
    QString error;
    if (!CopyFiles(world, disk, error))
        return Fail(error);

    const QTemporaryDir settings;
    KvorraFixture::isolateSettingsStore(settings);
    KvorraFixture::setSetting(KvorraLib::KvorraSettings::dataFolderKey, disk.path());
    const std::unique_ptr<KvorraLib::Connection> connection =
        KvorraFixture::login(TransferWorld::Client, TransferWorld::Year);
    TransferRequest request;
    if (!connection ||
        !TransferWorld::SourceToTarget(*connection, true, arguments[4], request, error))
        return Fail(QStringLiteral("no login or lookup: ") + error);
    const std::optional<Space> space = FillDisk(disk, free, error);
    if (!space)
        return Fail(error);

    const TransferResult result = TransferCommand(*connection, request).run();
    if (!CopyFiles(disk, world, error))
        return Fail(error);
    const QJsonObject told{
        {QStringLiteral("outcome"),
         result.outcome ? QJsonValue(Journal::RecordedOutcome(*result.outcome)) : QJsonValue()},
        {QStringLiteral("outcomeLine"), result.outcomeLine},
        {QStringLiteral("log"), result.log},
        {QStringLiteral("failure"), result.failure},
        {QStringLiteral("journalFailure"), result.journalFailure},
        {QStringLiteral("block"), space->block},
        {QStringLiteral("free"), space->free}};
    std::puts(QJsonDocument(told).toJson(QJsonDocument::Compact).constData());
    return 0;
}
