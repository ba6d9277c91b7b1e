// A child program for the tests: a second copy of the program, as a second administrator runs it
// beside the first. The real dialog, offscreen, logs in through the real login component and
// takes one command per line on standard input:
//
//   connect             logs in to CLIENT and YEAR
//   disconnect          "Koble fra"
//   transfer FROM TO    types both ids, which must be described, and moves FROM to TO without
//                       the delete
//   transfer-delete FROM TO
//                       the same with the delete of FROM
//
// It answers each command with the line "ran" once it succeeded. Any failure (a refused login, a
// setting not described, a box other than the confirmation, a transfer that did not complete)
// goes to standard error and ends the program with 1. At the end of its input it disconnects and
// ends with 0.
//
//   second_copy CLIENT YEAR JOURNAL_FOLDER   (settings from the per-user store)
#include "driven_dialog.h"
#include "login.h"

#include <QApplication>
#include <QLabel>

#include <cstdio>
#include <iostream>
#include <string>

namespace {

const QString Completed = QStringLiteral("Oppdatering fullført");

void run(DrivenDialog &driven, const QStringList &command, int client, int year)
{
    DialogDriver &driver = driven.driver();
    const QString &name = command.value(0);
    if (name == QLatin1String("connect") && command.size() == 1) {
        driver.connectTo(client, year);
    } else if (name == QLatin1String("disconnect") && command.size() == 1) {
        driver.disconnect();
    } else if ((name == QLatin1String("transfer") || name == QLatin1String("transfer-delete")) &&
               command.size() == 3) {
        driver.describe(command[1].toInt(), command[2].toInt());
        driven.transfer(name == QLatin1String("transfer-delete"));
        const QString log = driver.label("lblTransferStatus")->text();
        if (!log.contains(Completed))
            throw std::runtime_error("the transfer did not complete: " + log.toStdString());
    } else {
        throw std::runtime_error("unknown command: " + command.join(u' ').toStdString());
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TivrakTransferGridCol"));
    const QStringList arguments = application.arguments();
    if (arguments.size() != 4) {
        std::fputs("usage: second_copy CLIENT YEAR JOURNAL_FOLDER\n", stderr);
        return 2;
    }
    KvorraLib::ComponentRegistry components;
    KvorraLib::registerKvorra(components);
    try {
        DrivenDialog driven(components, arguments[3], true);
        std::string line;
        while (std::getline(std::cin, line)) {
            run(driven, QString::fromStdString(line).split(u' ', Qt::SkipEmptyParts),
                arguments[1].toInt(), arguments[2].toInt());
            std::puts("ran");
            std::fflush(stdout);
        }
        driven.driver().disconnect();
    } catch (const std::exception &failure) {
        std::fprintf(stderr, "second copy: %s\n", failure.what());
        return 1;
    }
    return 0;
}
