// dialog_screenshot: drives the real transfer dialog the way a user would, up to a stage, and saves
// what the window shows as a PNG. Stages: "disconnected" (client number and year typed),
// "connected" (then "Koble til", both ids typed and described), "transferred" (then "Overfør"
// confirmed, deleting the source). Every message box is answered with OK or Yes and echoed to
// stderr.
#include "driven_dialog.h"
#include "login.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QPixmap>
#include <QWindow>

#include <cstdio>

namespace {

// Runs events in 50 ms slices until the native window exists and is exposed, or until 5 seconds
// have passed; the caller grabs the window either way.
void WaitUntilExposed(QWidget &window)
{
    QElapsedTimer timer;
    timer.start();
    // windowHandle() stays null until the widget has a native window, so it is checked before
    // isExposed() is called on it.
    while (!(window.windowHandle() && window.windowHandle()->isExposed()) && timer.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    // One more pass, so events that came with the exposure are handled before the grab.
    QApplication::processEvents();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TivrakTransferGridCol"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Saves a picture of the transfer dialog."));
    parser.addHelpOption();
    // The client and the year fall back to 1001 and 2026; --from and --to have no default, so an
    // empty text is typed when they are missing.
    const QCommandLineOption client(QStringLiteral("client"), QStringLiteral("Client number."),
                                    QStringLiteral("N"), QStringLiteral("1001"));
    const QCommandLineOption year(QStringLiteral("year"), QStringLiteral("Year."),
                                  QStringLiteral("Y"), QStringLiteral("2026"));
    const QCommandLineOption from(QStringLiteral("from"), QStringLiteral("Source setting id."),
                                  QStringLiteral("ID"));
    const QCommandLineOption to(QStringLiteral("to"), QStringLiteral("Target setting id."),
                                QStringLiteral("ID"));
    const QCommandLineOption stage(
        QStringLiteral("stage"),
        QStringLiteral("How far to go: disconnected, connected or transferred."),
        QStringLiteral("STAGE"), QStringLiteral("transferred"));
    const QCommandLineOption output(QStringLiteral("output"), QStringLiteral("PNG file to write."),
                                    QStringLiteral("FILE"), QStringLiteral("dialog.png"));
    parser.addOptions({client, year, from, to, stage, output});
    parser.process(application);
    const QStringList stages{QStringLiteral("disconnected"), QStringLiteral("connected"),
                             QStringLiteral("transferred")};
    // The stage becomes its index, so each later step runs when the index reaches that step's own:
    // "connected" gives 1, which connects and types the ids, but is below the 2 that the transfer
    // needs.
    const qsizetype reached = stages.indexOf(parser.value(stage));
    if (reached < 0) {
        std::fprintf(stderr, "Unknown stage %s\n", qPrintable(parser.value(stage)));
        // Exit code 2 for a bad argument; 1 for a failure while driving the dialog or writing the
        // picture.
        return 2;
    }

    KvorraLib::ComponentRegistry components;
    KvorraLib::registerKvorra(components);
    DrivenDialog driven(components, QString(), true);
    DialogDriver &driver = driven.driver();
    // A failed step of the driver ends the run through an exception; its message goes to stderr.
    try {
        driver.type("txtClientNumber", parser.value(client));
        driver.type("txtYear", parser.value(year));
        // The ids are typed only after "Koble til" has been clicked, never before it.
        if (reached >= stages.indexOf(QStringLiteral("connected"))) {
            driver.click("cmdConnect");
            driver.type("txtGrid_FROM", parser.value(from));
            driver.type("txtGRID_to", parser.value(to));
        }
        if (reached >= stages.indexOf(QStringLiteral("transferred")))
            driven.transfer(true);
    } catch (const std::exception &failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return 1;
    }

    // The dialog belongs to driven, so it lives until the grab below.
    frmTransfer &dialog = driven.dialog();
    WaitUntilExposed(dialog);
    // grab() renders the widget as it is drawn now; save() returns false when the file cannot be
    // written as a PNG.
    if (!dialog.grab().save(parser.value(output), "PNG")) {
        std::fprintf(stderr, "Cannot write %s\n", qPrintable(parser.value(output)));
        return 1;
    }
    return 0;
}
