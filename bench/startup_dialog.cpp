// Starts as the program does (TivrakTransferGridCol's main) with the reminder answered at once,
// and ends at the dialog's first paint, which it reports on standard output.
#include "answer_every_box.h"
#include "first_paint.h"
#include "frm_transfer.h"
#include "login.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TivrakTransferGridCol"));
    KvorraLib::ComponentRegistry components;
    KvorraLib::registerKvorra(components);

    AnswerEveryBox messageBoxes;
    frmTransfer dialog(components, messageBoxes);
    const FirstPaintReporter reporter(&dialog);
    dialog.load();
    dialog.show();
    return application.exec();
}
