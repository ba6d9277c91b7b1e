// A child program for the transfer's fault and kill tests: moves setting 150 of client 1001, year
// 2026, to 200 through the real login component, on the SQLite files of a folder, with the tests'
// fault layer in front of SQLite's files, or on the server that a file of the component's settings
// names. Counting from the transfer's first begin, the nth write, sync, truncate or delete of the
// files crashes the process as kill -9 would. Without a nth, it tells its parent on standard output
// each time a step begins ("step <name>") and after the transfer ("ended"), so that the parent can
// kill it at a moment of its choosing; with --give-way it runs from its commit on only while the
// other programs on its processor wait, so that a parent that shares the processor kills it after
// the delay the parent chose, not after whatever the child did meanwhile.
//
//   faulted_transfer [--give-way] FOLDER|SETTINGS_FILE JOURNAL_FILE move|move-delete [NTH]
#include "faulty_sqlite_files.h"
#include "sqlite_transfer_world.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>

#include <sched.h>

namespace {

// A folder holds the SQLite files; a file, the settings of the component as they are to be used.
void UseSettings(const QString &folderOrFile)
{
    if (!QFileInfo(folderOrFile).isFile()) {
        KvorraFixture::setSetting(KvorraLib::KvorraSettings::dataFolderKey, folderOrFile);
        return;
    }
    const KvorraLib::KvorraSettings given(folderOrFile, QSettings::IniFormat);
    for (const QString &key : given.storedKeys())
        KvorraFixture::setSetting(key, given.value(qPrintable(key)));
}

// The process's main thread runs only when nothing else on its processor wants to.
void GiveWay()
{
    const sched_param none{};
    sched_setscheduler(0, SCHED_IDLE, &none);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QStringList arguments = application.arguments().mid(1);
    const bool givesWay = arguments.removeOne(QStringLiteral("--give-way"));
    if (arguments.size() != 3 && arguments.size() != 4) {
        std::fputs("usage: faulted_transfer [--give-way] FOLDER|SETTINGS_FILE JOURNAL_FILE "
                   "move|move-delete [NTH]\n",
                   stderr);
        return 2;
    }
    const QTemporaryDir settings;
    KvorraFixture::isolateSettingsStore(settings);
    UseSettings(arguments[0]);
    FaultySqliteFiles::install();

    const std::unique_ptr<KvorraLib::Connection> connection =
        KvorraFixture::login(TransferWorld::Client, TransferWorld::Year);
    TransferRequest request;
    QString error;
    if (!connection || !TransferWorld::SourceToTarget(*connection, arguments[2] == u"move-delete",
                                                      arguments[1], request, error)) {
        std::fprintf(stderr, "faulted transfer: %s\n", qPrintable(error));
        return 1;
    }
    TransferCommand command(*connection, request);
    const int nth = arguments.size() == 4 ? arguments[3].toInt() : 0;
    bool armed = false;
    command.setStepHook([&](const QString &step) {
        if (nth > 0 && !armed)
            FaultySqliteFiles::arm(nth, FaultySqliteFiles::Fault::Crash);
        armed = true;
        if (nth > 0)
            return;
        if (givesWay && step == u"commit")
            GiveWay();
        std::printf("step %s\n", qPrintable(step));
        std::fflush(stdout);
    });
    command.run();
    std::puts("ended");
    std::fflush(stdout);
    return nth > 0 ? 1 : 0;
}
