#include "journal_folder.h"

#include "program_settings.h"

#include <QDir>
#include <QStandardPaths>

QString TransferJournalFolder()
{
    const QString configured = Sub_mini::ProgramSettings().journalFolder();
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
