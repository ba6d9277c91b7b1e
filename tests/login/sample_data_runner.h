// Runs the sample data program as a site runs it, and reads back what it wrote to SQLite files.
#pragma once

#include "child_process.h"
#include "sqlite_dump.h"

#include <QProcess>

struct Run
{
    int exitCode = -1;
    QString output;
};

// Runs the sample data program with its settings store and data location in `home`, and the
// environment changed by `environmentChanges`. setChildDataFolder sets its data folder.
inline Run runSampleData(const QStringList &arguments, const QString &home,
                         const QMap<QString, QString> &environmentChanges = {})
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    for (auto change = environmentChanges.begin(); change != environmentChanges.end(); ++change)
        environment.insert(change.key(), change.value());
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    // Text mode: Windows ends the program's lines with CR LF, read here as LF.
    process.start(QStringLiteral(SAMPLE_DATA_PROGRAM), arguments,
                  QIODevice::ReadOnly | QIODevice::Text);
    if (!process.waitForFinished(120'000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    return {process.exitCode(), QString::fromUtf8(process.readAll())};
}
