// Journal files opened for reading. Only a regular file is opened, reached through links or not,
// and only up to MaxJournalFileBytes: a device, a FIFO, a folder or a link that leads nowhere or
// in a ring is refused with its reason before anything could block, run without end or wake a
// device, and what is opened is checked again, so that a file swapped in meanwhile is refused too.
#pragma once

#include <QFile>
#include <QString>

namespace Journal {

// Opens path for reading into file; false with why, for the user, in refusal.
bool OpenJournalFile(const QString &path, QFile &file, QString &refusal);

// The system's part: a regular file opened, or the reason it is none.
bool OpenRegularFile(const QString &path, QFile &file, QString &refusal);

} // namespace Journal
