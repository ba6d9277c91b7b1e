// TivrakTransferJournal: shows the transfer journal the dialog writes, or the folder or file
// given as its one argument.
#include "journal_folder.h"
#include "journal_window.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    // The dialog's name: its settings store and data folder say where the journal lives.
    QApplication::setApplicationName(QStringLiteral("TivrakTransferGridCol"));
    QApplication::setApplicationDisplayName(QStringLiteral("Overføringsjournal"));
    QGuiApplication::setDesktopFileName(QStringLiteral("tivraktransferjournal"));
    const QStringList arguments = QApplication::arguments();
    JournalWindow window;
    window.open(arguments.size() > 1 ? arguments.at(1) : TransferJournalFolder());
    window.show();
    return application.exec();
}
