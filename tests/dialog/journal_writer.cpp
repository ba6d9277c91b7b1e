// A child program for the tests: writes one transfer's journal entries at a time on command,
// under a file-size limit that stops a write the way a full disk does (SIGXFSZ is ignored, so a
// write past the limit fails with EFBIG after writing what fits), or with the syncs and the cuts
// of the journal file and its folder failing as on a failing disk: this program's own fsync,
// fdatasync and ftruncate fail on request for those two and call the C library's otherwise.
//
//   journal_writer FILE
//
// Commands on standard input, one a line, each answered by one line on standard output:
//   limit BYTES   the file may grow to BYTES from now on ("ok")
//   unlimited     the limit is lifted ("ok")
//   fail-sync N   the next N syncs of the journal file fail with EIO ("ok")
//   fail-folder-sync  the next sync of the journal's folder fails with EIO ("ok")
//   fail-truncate every cut of the journal file fails with EIO ("ok")
//   heal          no sync or cut fails any more ("ok")
//   start         a new transfer's "started" entry ("ok", or "failed" and the reason)
//   end           that transfer's "ended" entry, with a deleted row ("ok", or "failed" and the
//                 reason)
#include "transfer_journal.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <dlfcn.h>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The failures asked for, and the journal file they apply to.
QByteArray journalPath;
std::atomic_int fileSyncFailures = 0;
std::atomic_bool folderSyncFails = false;
std::atomic_bool truncateFails = false;

bool IsFile(int descriptor, const QByteArray &path)
{
    struct stat opened = {};
    struct stat named = {};
    return !path.isEmpty() && ::fstat(descriptor, &opened) == 0 &&
           ::stat(path.constData(), &named) == 0 && opened.st_dev == named.st_dev &&
           opened.st_ino == named.st_ino;
}

// Takes one of the failures asked for when descriptor is the journal file or its folder.
bool SyncFails(int descriptor)
{
    if (IsFile(descriptor, journalPath)) {
        int left = fileSyncFailures;
        while (left > 0 && !fileSyncFailures.compare_exchange_weak(left, left - 1)) {
        }
        return left > 0;
    }
    const QByteArray folder = QFile::encodeName(QFileInfo(QFile::decodeName(journalPath)).path());
    return IsFile(descriptor, folder) && folderSyncFails.exchange(false);
}

template <typename Call> Call Next(const char *name)
{
    return reinterpret_cast<Call>(::dlsym(RTLD_NEXT, name));
}

int Failure()
{
    errno = EIO;
    return -1;
}

} // namespace

extern "C" int fsync(int descriptor)
{
    static const auto next = Next<int (*)(int)>("fsync");
    return SyncFails(descriptor) ? Failure() : next(descriptor);
}

extern "C" int fdatasync(int descriptor)
{
    static const auto next = Next<int (*)(int)>("fdatasync");
    return SyncFails(descriptor) ? Failure() : next(descriptor);
}

extern "C" int ftruncate(int descriptor, off_t length) noexcept
{
    static const auto next = Next<int (*)(int, off_t)>("ftruncate");
    return truncateFails && IsFile(descriptor, journalPath) ? Failure() : next(descriptor, length);
}

namespace {

bool SetFileSizeLimit(rlim_t bytes)
{
    rlimit limit = {};
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0)
        return false;
    limit.rlim_cur = bytes == RLIM_INFINITY ? limit.rlim_max : bytes;
    return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

// Takes a fail-... or heal command; false for an unknown one.
bool AskFailure(const QByteArray &command)
{
    if (command.startsWith("fail-sync ")) {
        fileSyncFailures = command.mid(10).toInt();
    } else if (command == "fail-folder-sync") {
        folderSyncFails = true;
    } else if (command == "fail-truncate") {
        truncateFails = true;
    } else if (command == "heal") {
        fileSyncFailures = 0;
        folderSyncFails = false;
        truncateFails = false;
    } else {
        return false;
    }
    return true;
}

void Answer(bool done, const QString &error = QString())
{
    std::printf("%s\n", done ? "ok" : qPrintable(QStringLiteral("failed ") + error));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    if (application.arguments().size() != 2) {
        std::fputs("usage: journal_writer FILE\n", stderr);
        return 2;
    }
    std::signal(SIGXFSZ, SIG_IGN);
    const QString file = application.arguments().at(1);
    journalPath = QFile::encodeName(file);
    TransferStart facts;
    facts.clientNumber = 1001;
    facts.year = 2026;
    facts.from = {150, QStringLiteral("Lønnsart 120 (Klient/system) ").repeated(20)};
    facts.to = {200, QStringLiteral("Lønnsart 130")};
    facts.deleteSource = true;
    std::optional<TransferJournal> journal;
    char line[64];
    while (std::fgets(line, sizeof line, stdin)) {
        const QByteArray command = QByteArray(line).trimmed();
        QString error;
        if (command.startsWith("limit "))
            Answer(SetFileSizeLimit(rlim_t(command.mid(6).toULongLong())));
        else if (command == "unlimited")
            Answer(SetFileSizeLimit(RLIM_INFINITY));
        else if (command.startsWith("fail-") || command == "heal")
            Answer(AskFailure(command));
        else if (command == "start") {
            journal.emplace(file);
            Answer(journal->start(facts, error), error);
        } else if (command == "end" && journal) {
            journal->recordDeletedRow({{QStringLiteral("id"), 150},
                                       {QStringLiteral("Description"), facts.from.description}});
            journal->recordOutcome(Journal::Outcome::Done);
            Answer(journal->end(error), error);
        } else {
            Answer(false, QStringLiteral("unknown command"));
        }
    }
    return 0;
}
