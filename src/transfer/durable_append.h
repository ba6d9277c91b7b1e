// Appending to a file so that the bytes survive a crash of the program or of the machine.
#pragma once

#include <QByteArray>
#include <QString>

// Appends bytes to filePath (created when missing) in a single write at the file's end, then
// waits until the file, and the folder entry of a file just created, are on the disk. Other
// programs appending to the same local file at once never interleave with these bytes. False
// with the system's reason in error. A write that stopped halfway is taken back, so that the
// file holds whole lines only; where that fails, or the file ends without a line break for
// another reason (a crash mid-write), the next append starts with a line break of its own.
bool AppendDurably(const QString &filePath, const QByteArray &bytes, QString &error);
