// Where the transfer journal lives: one file per client and year in one folder.
#pragma once

#include <QString>

// The folder named in the program's own per-user store (Sub_mini::ProgramSettings, the one that
// keeps its window placement; a system-wide store of the same name stands in where the user has
// none, so a site can point every administrator at one shared folder). When not set, "journal"
// under the per-user application data folder, created here.
QString TransferJournalFolder();

// "transfers-client-<client>-year-<year>.jsonl" in folder.
QString TransferJournalFile(const QString &folder, qint32 clientNumber, qint32 year);
