#include "journal_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QStandardPaths>

QString TransferJournalFolder()
{
    const QSettings store(QSettings::UserScope, QStringLiteral("VB and VBA Program Settings"),
                          QCoreApplication::applicationName());
    const QString configured = store.value(QStringLiteral("journal/folder")).toString();
    if (!configured.isEmpty())
        return configured;
    // Only the default is made here: a configured folder that is missing (a share not mounted)
    // must stop the transfer, not be replaced by an empty local folder.
    const QString standard = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
                             QStringLiteral("/journal");
    QDir().mkpath(standard);
    return standard;
}

QString TransferJournalFile(const QString &folder, qint32 clientNumber, qint32 year)
{
    return QDir(folder).filePath(
        QStringLiteral("transfers-client-%1-year-%2.jsonl").arg(clientNumber).arg(year));
}
