// dialog_screenshot: drives the real transfer dialog the way a user would, up to a stage, and saves
// what the window shows as a PNG. Stages: "disconnected" (client number and year typed),
// "connected" (then "Koble til", both ids typed and described), "transferred" (then "Overfør"
// confirmed, deleting the source). Every message box is answered with OK or Yes and echoed to
// stderr.
#include "frm_transfer.h"
#include "login.h"
#include "message_boxes.h"

#include <QApplication>
#include <QCheckBox>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QWindow>

#include <cstdio>

namespace {

class AnswerEveryBox : public MessageBoxes
{
public:
    Answer ask(const Request &request, QWidget *) override
    {
        std::fprintf(stderr, "%s: %s\n", qPrintable(request.title), qPrintable(request.text));
        return request.buttons == Buttons::YesNo ? Answer::Yes : Answer::Ok;
    }
};

// Types text into an empty box, one change per character as the keyboard makes them.
void Type(frmTransfer &dialog, const char *box, const QString &text)
{
    auto *target = dialog.findChild<QLineEdit *>(QString::fromLatin1(box));
    for (QChar character : text)
        target->insert(QString(character));
}

void Click(frmTransfer &dialog, const char *button)
{
    dialog.findChild<QPushButton *>(QString::fromLatin1(button))->click();
}

void WaitUntilExposed(QWidget &window)
{
    QElapsedTimer timer;
    timer.start();
    while (!(window.windowHandle() && window.windowHandle()->isExposed()) && timer.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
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
    const qsizetype reached = stages.indexOf(parser.value(stage));
    if (reached < 0) {
        std::fprintf(stderr, "Unknown stage %s\n", qPrintable(parser.value(stage)));
        return 2;
    }

    KvorraLib::registerKvorra(KvorraLib::ComponentRegistry::instance());
    AnswerEveryBox messageBoxes;
    frmTransfer dialog(messageBoxes);
    dialog.load();
    dialog.show();

    Type(dialog, "txtClientNumber", parser.value(client));
    Type(dialog, "txtYear", parser.value(year));
    if (reached >= stages.indexOf(QStringLiteral("connected"))) {
        Click(dialog, "cmdConnect");
        Type(dialog, "txtGrid_FROM", parser.value(from));
        Type(dialog, "txtGRID_to", parser.value(to));
    }
    if (reached >= stages.indexOf(QStringLiteral("transferred"))) {
        dialog.findChild<QCheckBox *>(QStringLiteral("chkDelete"))->setChecked(true);
        Click(dialog, "cmdTransfer");
    }

    WaitUntilExposed(dialog);
    if (!dialog.grab().save(parser.value(output), "PNG")) {
        std::fprintf(stderr, "Cannot write %s\n", qPrintable(parser.value(output)));
        return 1;
    }
    return 0;
}
