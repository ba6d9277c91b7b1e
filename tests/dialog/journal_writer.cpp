// A child program for the tests: writes one transfer's journal entries at a time on command,
// under a file-size limit that stops a write the way a full disk does (SIGXFSZ is ignored, so a
// write past the limit fails with EFBIG after writing what fits).
//
//   journal_writer FILE
//
// Commands on standard input, one a line, each answered by one line on standard output:
//   limit BYTES   the file may grow to BYTES from now on ("ok")
//   unlimited     the limit is lifted ("ok")
//   start         a new transfer's "started" entry ("ok", or "failed" and the reason)
//   end           that transfer's "ended" entry, with a deleted row ("ok", or "failed" and the
//                 reason)
#include "transfer_journal.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <optional>
#include <sys/resource.h>

namespace {

bool SetFileSizeLimit(rlim_t bytes)
{
    rlimit limit = {};
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0)
        return false;
    limit.rlim_cur = bytes == RLIM_INFINITY ? limit.rlim_max : bytes;
    return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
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
