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

// The same for every setting of the component that the test's store holds, as for a child that
// logs in to a server.
inline void setChildSettings(const QString &configFolder)
{
    using KvorraLib::KvorraSettings;
    const KvorraSettings own;
    KvorraSettings file(KvorraSettings::fileUnder(configFolder), QSettings::IniFormat);
    for (const QString &key : own.storedKeys())
        file.setValue(key, own.value(qPrintable(key)));
    file.sync();
}

// A child's environment whose per-user folders are under home, the settings store among them.
inline QProcessEnvironment childEnvironment(const QString &home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    return environment;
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
