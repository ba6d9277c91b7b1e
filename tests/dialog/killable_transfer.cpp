// A child program for the tests: the real dialog, offscreen, makes one transfer through the
// login component with its journal in a given folder, answering every box at once (Yes to the
// confirmation). When the second update reaches the database it tells its parent on standard
// output ("between") and waits to be killed, so that the parent can kill it between the two
// updates. It fails when the transfer ends without that pause.
//
//   killable_transfer CLIENT YEAR FROM TO JOURNAL_FOLDER   (settings from the per-user store)
#include "driven_dialog.h"
#include "login.h"

#include <QApplication>
#include <QThread>

#include <cstdio>
#include <exception>

namespace {

// The real component, holding the program still once the invoice update is about to run.
class PausingKvorra : public KvorraLib::LoginComponent
{
public:
    bool Loginn(qint32 clientNumber, const QString &userName, const QString &password,
                std::unique_ptr<KvorraLib::Connection> &connection, qint32 year) override
    {
        if (!m_real.Loginn(clientNumber, userName, password, connection, year))
            return false;
        QObject::connect(connection->db(), &KvorraLib::Database::statementReceived,
                         [](const QString &statement) {
                             if (!statement.startsWith(QLatin1String("UPDATE ty..TransInvoice")))
                                 return;
                             std::puts("between");
                             std::fflush(stdout);
                             for (;;)
                                 QThread::sleep(60);
                         });
        return true;
    }
    QString m_error() const override { return m_real.m_error(); }

private:
    KvorraLib::Kvorra m_real;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TivrakTransferGridCol"));
    const QStringList arguments = application.arguments();
    if (arguments.size() != 6) {
        std::fputs("usage: killable_transfer CLIENT YEAR FROM TO JOURNAL_FOLDER\n", stderr);
        return 2;
    }
    KvorraLib::ComponentRegistry components;
    components.registerClass(QLatin1String(KvorraLib::kvorraClassId),
                             [] { return std::make_unique<PausingKvorra>(); });
    try {
        DrivenDialog driven(components, arguments[5], true);
        DialogDriver &driver = driven.driver();
        driver.connectTo(arguments[1].toInt(), arguments[2].toInt());
        driver.describe(arguments[3].toInt(), arguments[4].toInt());
        driver.transfer(false);
    } catch (const std::exception &failure) {
        std::fprintf(stderr, "killable transfer: %s\n", failure.what());
        return 1;
    }
    std::fputs("the transfer ended without reaching the second update\n", stderr);
    return 1;
}
