// Another program on the same site working on a client's SQLite file: the sqlite3 shell, a process
// of its own that shares none of the test's SQLite state (the locks of one process are one owner).
#pragma once

#include <QProcess>
#include <QTest>

// Runs sql on the file at path in the sqlite3 shell without waiting for any lock; the shell's
// output, or a failure with its messages.
inline QString otherProgram(const QString &path, const QString &sql)
{
    QProcess shell;
    shell.start(QStringLiteral("sqlite3"), {QStringLiteral("-bail"), QStringLiteral("-cmd"),
                                            QStringLiteral(".timeout 0"), path, sql});
    if (!shell.waitForFinished(30000) || shell.exitStatus() != QProcess::NormalExit ||
        shell.exitCode() != 0) {
        QTest::qFail(qPrintable(QStringLiteral("sqlite3 failed: ") +
                                QString::fromLocal8Bit(shell.readAllStandardError())),
                     __FILE__, __LINE__);
        return QString();
    }
    return QString::fromUtf8(shell.readAllStandardOutput()).trimmed();
}
