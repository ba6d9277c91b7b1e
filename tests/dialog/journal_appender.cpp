// A child program for the tests: appends COUNT "started" entries to the transfer journal of
// client 1001, year 2026 in FOLDER, each through its own TransferJournal and each with a long
// description made of TAG, so that two of these appending at once would show any interleaving.
// It starts appending once a line arrives on standard input, so that a parent can start several
// at the same moment.
//
//   journal_appender FOLDER COUNT TAG
#include "journal_folder.h"
#include "transfer_journal.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 4) {
        std::fputs("usage: journal_appender FOLDER COUNT TAG\n", stderr);
        return 2;
    }
    const QString file = TransferJournalFile(arguments[1], 1001, 2026);
    TransferStart facts;
    facts.clientNumber = 1001;
    facts.year = 2026;
    facts.from = {150, arguments[3].repeated(262144)};
    char go[8];
    if (!std::fgets(go, sizeof go, stdin))
        return 2;
    for (int entry = 0; entry < arguments[2].toInt(); ++entry) {
        TransferJournal journal(file);
        QString error;
        if (!journal.start(facts, error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
    }
    return 0;
}
