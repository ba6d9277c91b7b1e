// For the tests that run the program's parts as processes of their own: pointing a child's login
// component at a data folder, and reading what the child tells.
#pragma once

#include "kvorra_settings.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QString>

// The child reads the component's settings from its per-user store. On Windows that store is the
// registry, which the child shares with the test; elsewhere it is a file in the folder the
// child's XDG_CONFIG_HOME names, `configFolder`. Both get the data folder.
inline void setChildDataFolder(const QString &configFolder, const QString &dataFolder)
{
    using KvorraLib::KvorraSettings;
    KvorraSettings file(KvorraSettings::fileUnder(configFolder), QSettings::IniFormat);
    file.setValue(KvorraSettings::dataFolderKey, dataFolder);
    file.sync();
    KvorraSettings().setValue(KvorraSettings::dataFolderKey, dataFolder);
}

// The child's next whole line on standard output, without its line end; empty when none came
// within `milliseconds`. A line may reach the pipe in pieces, and a wake-up may bring nothing.
inline QByteArray readChildLine(QProcess &child, int milliseconds)
{
    const QDeadlineTimer deadline(milliseconds);
    while (!child.canReadLine() && !deadline.hasExpired() && child.state() != QProcess::NotRunning)
        child.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
    return child.canReadLine() ? child.readLine().trimmed() : QByteArray();
}
