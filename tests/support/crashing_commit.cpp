// A child program for the fault layer's test: makes the sample transaction on the files in FOLDER
// and commits it with the layer set to end the process at the NTHth operation of kind KIND.
// Anything it prints means that it lived on.
//
//   crashing_commit FOLDER FILES KIND NTH     (FILES a SampleCommit::Files, KIND an Operation)
#include "faulty_sqlite_files.h"
#include "sample_commit.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 5) {
        std::fputs("usage: crashing_commit FOLDER FILES KIND NTH\n", stderr);
        return 2;
    }
    using namespace FaultySqliteFiles;
    install();
    SampleCommit::Transaction transaction(arguments[1], SampleCommit::Files(arguments[2].toInt()));
    arm(arguments[4].toInt(), Fault::Crash, Operation(arguments[3].toUInt()));
    const int committed = transaction.commit();
    std::printf("COMMIT gave %d after %d operations: %s\n", committed, counted(),
                qPrintable(transaction.error()));
    return 1;
}
