// journal_screenshot: makes three transfers on a sample client through the real dialog, so the
// transfer library writes their journal as it does for a user: a move, a move that deletes its
// source, and a delete the guard refuses because the source is still used in another year (a
// copy of the year's file as the year before). Then opens the journal window on that journal,
// selects the move that deleted its source, and saves what the window shows as a PNG.
#include "driven_dialog.h"
#include "journal_folder.h"
#include "journal_window.h"
#include "kvorra_settings.h"
#include "login.h"
#include "login_storage.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPixmap>
#include <QScrollBar>
#include <QTableView>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <stdexcept>

namespace {

constexpr int ClientNumber = 1001;
constexpr int Year = 2026;

void WaitUntil(const std::function<bool()> &done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    QApplication::processEvents();
}

// The year's file copied as the year before, so that the sources it uses are in use elsewhere.
void CopyYearBefore()
{
    const QDir data(KvorraLib::KvorraSettings().dataFolder());
    const QString year = data.filePath(KvorraLib::sqliteYearFileName(ClientNumber, Year));
    const QString before = data.filePath(KvorraLib::sqliteYearFileName(ClientNumber, Year - 1));
    if (!QFile::copy(year, before))
        throw std::runtime_error("cannot copy " + year.toStdString());
}

void MakeTransfers(const KvorraLib::ComponentRegistry &components)
{
    DrivenDialog driven(components, QString(), true);
    DialogDriver &driver = driven.driver();
    driver.connectTo(ClientNumber, Year);
    driver.describe(187, 861);
    driven.transfer(false);
    driver.describe(225, 557);
    driven.transfer(true);
    CopyYearBefore();
    driver.describe(298, 608);
    try {
        driven.transfer(true);
    } catch (const std::runtime_error &) {
        if (driven.shownBoxes().join(u' ').contains(QStringLiteral("er ikke slettet fordi")))
            return; // the delete guard's refusal, as meant
        throw;
    }
    throw std::runtime_error("the delete of a setting in use was not refused");
}

// Whether the field shows its placeholder whole (a line edit's frame and text margins beside it).
bool PlaceholderFits(const QLineEdit &field)
{
    return field.fontMetrics().horizontalAdvance(field.placeholderText()) + 12 <= field.width();
}

// The middle row selected (the table shows the newest first), the window wide enough for every
// column and the search field's placeholder, and tall enough for most of the details.
void ShowJournal(JournalWindow &window)
{
    window.open(TransferJournalFolder());
    window.show();
    WaitUntil([&] { return !window.isLoading(); });
    auto *table = window.findChild<QTableView *>(QStringLiteral("tblTransfers"));
    auto *search = window.findChild<QLineEdit *>(QStringLiteral("txtSearch"));
    if (!table || !search || table->model()->rowCount() != 3)
        throw std::runtime_error("the journal window does not show the three transfers");
    table->selectRow(1);
    WaitUntil([&] { return window.windowHandle() && window.windowHandle()->isExposed(); });
    constexpr int height = 840;
    WaitUntil([&] {
        const int hidden = table->horizontalScrollBar()->maximum();
        const bool fits = hidden == 0 && PlaceholderFits(*search) && window.height() == height;
        if (!fits)
            window.resize(window.width() + std::max(hidden, PlaceholderFits(*search) ? 0 : 8),
                          height);
        return fits;
    });
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TivrakTransferGridCol"));
    QApplication::setApplicationDisplayName(QStringLiteral("Overføringsjournal"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Makes three transfers on sample client %1, year %2, and saves a picture "
                       "of the journal window showing them.")
            .arg(ClientNumber)
            .arg(Year));
    parser.addHelpOption();
    const QCommandLineOption output(QStringLiteral("output"), QStringLiteral("PNG file to write."),
                                    QStringLiteral("FILE"), QStringLiteral("journal.png"));
    parser.addOption(output);
    parser.process(application);

    KvorraLib::ComponentRegistry components;
    KvorraLib::registerKvorra(components);
    JournalWindow window;
    try {
        MakeTransfers(components);
        ShowJournal(window);
    } catch (const std::exception &failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return 1;
    }
    if (!window.grab().save(parser.value(output), "PNG")) {
        std::fprintf(stderr, "Cannot write %s\n", qPrintable(parser.value(output)));
        return 1;
    }
    return 0;
}
