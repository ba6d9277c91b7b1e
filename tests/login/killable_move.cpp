// A child program for the tests: logs in through the login component as the dialog does and
// moves every payroll transaction from one setting to another in one statement, telling its
// parent on standard output when the statement starts ("started") and when it has run ("done").
// The parent may kill it at any point in between.
//
//   killable_move CLIENT YEAR FROM TO     (settings from the per-user store, as the program's)
#include "login.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

namespace {

void tell(const char *line)
{
    std::fputs(line, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 5) {
        std::fputs("usage: killable_move CLIENT YEAR FROM TO\n", stderr);
        return 2;
    }
    KvorraLib::ComponentRegistry registry;
    KvorraLib::registerKvorra(registry);
    const auto component = registry.create(QLatin1String(KvorraLib::kvorraClassId));
    std::unique_ptr<KvorraLib::Connection> connection;
    if (!component->Loginn(arguments[1].toInt(), {}, {}, connection, arguments[2].toInt())) {
        std::fputs(qPrintable(component->m_error() + u'\n'), stderr);
        return 1;
    }
    QString move = QStringLiteral("UPDATE ty..TransPayroll SET GridColRef=%1 WHERE GridColRef=%2")
                       .arg(arguments[4], arguments[3]);
    tell("started");
    if (!connection->db()->execute(move)) {
        std::fputs(qPrintable(connection->db()->m_error() + u'\n'), stderr);
        return 1;
    }
    tell("done");
    return 0;
}
