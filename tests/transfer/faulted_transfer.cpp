// A child program for the transfer's fault tests: moves setting 150 of client 1001, year 2026, to
// 200 through the real login component on the SQLite files of a folder, with the tests' fault
// layer in front of SQLite's files. Counting from the transfer's first begin, the nth write, sync,
// truncate or delete crashes the process as kill -9 would. Without a nth, it tells its parent on
// standard output each time a step begins ("step <name>") and after the transfer ("ended"), so that
// the parent can kill it at a moment of its choosing.
//
//   faulted_transfer FOLDER JOURNAL_FILE move|move-delete [NTH]
#include "faulty_sqlite_files.h"
#include "sqlite_transfer_world.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 4 && arguments.size() != 5) {
        std::fputs("usage: faulted_transfer FOLDER JOURNAL_FILE move|move-delete [NTH]\n", stderr);
        return 2;
    }
    const QTemporaryDir settings;
    KvorraFixture::isolateSettingsStore(settings);
    KvorraFixture::setSetting(KvorraLib::KvorraSettings::dataFolderKey, arguments[1]);
    FaultySqliteFiles::install();

    const std::unique_ptr<KvorraLib::Connection> connection =
        KvorraFixture::login(TransferWorld::Client, TransferWorld::Year);
    TransferRequest request;
    QString error;
    if (!connection || !TransferWorld::SourceToTarget(*connection, arguments[3] == u"move-delete",
                                                      arguments[2], request, error)) {
        std::fprintf(stderr, "faulted transfer: %s\n", qPrintable(error));
        return 1;
    }
    TransferCommand command(*connection, request);
    const int nth = arguments.size() == 5 ? arguments[4].toInt() : 0;
    bool armed = false;
    command.setStepHook([&](const QString &step) {
        if (nth > 0 && !armed)
            FaultySqliteFiles::arm(nth, FaultySqliteFiles::Fault::Crash);
        armed = true;
        if (nth == 0) {
            std::printf("step %s\n", qPrintable(step));
            std::fflush(stdout);
        }
    });
    command.run();
    std::puts("ended");
    std::fflush(stdout);
    return nth > 0 ? 1 : 0;
}
