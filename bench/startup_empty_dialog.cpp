// The least a Qt Widgets program does to show a dialog: one empty QDialog of the size given as
// WIDTH HEIGHT, reported on standard output at its first paint. With a third argument the dialog
// shows that text in a label: the price of the first text drawn (fonts found and loaded).
#include "first_paint.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QDialog dialog;
    if (argc >= 3)
        dialog.resize(std::atoi(argv[1]), std::atoi(argv[2]));
    if (argc == 4)
        new QLabel(QString::fromLocal8Bit(argv[3]), &dialog);
    const FirstPaintReporter reporter(&dialog);
    dialog.show();
    return application.exec();
}
