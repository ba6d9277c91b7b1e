// The least a Qt Widgets program does to show a dialog: one empty QDialog of the size given as
// WIDTH HEIGHT, reported on standard output at its first paint.
#include "first_paint.h"

#include <QApplication>
#include <QDialog>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QDialog dialog;
    if (argc == 3)
        dialog.resize(std::atoi(argv[1]), std::atoi(argv[2]));
    const FirstPaintReporter reporter(&dialog);
    dialog.show();
    return application.exec();
}
