// TivrakTransferGridCol: shows the transfer dialog and runs until it is closed.
#include "build_info.h"
#include "dialog_font.h"
#include "frm_transfer.h"
#include "login.h"
#include "qt_message_boxes.h"

#include <QApplication>
#include <QDir>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TivrakTransferGridCol"));
    QApplication::setApplicationVersion(QLatin1StringView(BuildInfo::version));
    // Lets the desktop match the window to the installed entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("tivraktransfergridcol"));
    LoadBundledFonts(QDir(QApplication::applicationDirPath()).filePath(QStringLiteral("fonts")));
    UseDialogFaceEverywhere();
    // The program's login components: the dialog creates one from here at every login.
    KvorraLib::ComponentRegistry components;
    KvorraLib::registerKvorra(components);

    QtMessageBoxes messageBoxes;
    frmTransfer dialog(components, messageBoxes);
    dialog.load();
    dialog.show();
    return application.exec();
}
