// For the tests in which another program works on the client's SQLite files beside the connected
// dialog: the sqlite3 command-line program, a process of its own that shares none of the test's
// SQLite state (the locks of one process are one owner), and the log of the transfer they make.
#pragma once

#include <QProcess>
#include <QStandardPaths>
#include <QTest>

// The log of the transfer of 150 to 200 without the delete.
const QString Moved150To200 =
    QStringLiteral("Starter overføring FRA gridcol 150 TIL 200\r\n"
                   "- Lønnstranser er oppdatert\r\n"
                   "- Fakturatranser er oppdatert\r\n"
                   "Oppdatering fullført, sjekk at dataene er riktige. Lønnsinnstilling må "
                   "slettes manuelt.");

// Empty where it is not installed.
inline QString sqliteProgram()
{
    return QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
}

// sqlite3's arguments for file, with a busy wait like the component's so that it waits out the
// dialog's writes instead of failing.
inline QStringList sqliteArguments(const QString &file)
{
    return {QStringLiteral("-bail"), QStringLiteral("-cmd"), QStringLiteral(".timeout 5000"), file};
}

// Runs statements on file in a sqlite3 process of their own, to the end.
inline void runSqliteProgram(const QString &file, const QString &statements)
{
    QProcess other;
    other.start(sqliteProgram(), sqliteArguments(file) << statements);
    QVERIFY(other.waitForFinished(30000));
    QVERIFY2(other.exitCode() == 0, other.readAllStandardError().constData());
}
