// Appending to a file so that the bytes survive a crash of the program or of the machine.
#pragma once

#include <QByteArray>
#include <QString>

// What a failed append left in the file.
enum class AppendResult {
    Durable,   // every byte is in the file and on the disk
    NotAdded,  // failed, and the file holds none of the bytes
    PartLeft,  // failed partway, and the part written could not be taken back
    WholeLeft, // written whole, but not surely on the disk, and it could not be taken back
};

// Appends bytes to filePath (created when missing) in a single write at the file's end, then
// waits until the file, and the folder entry of a file just created, are on the disk. Other
// programs appending to the same local file at once never interleave with these bytes. The file
// must be a regular file with one name, reached without a symbolic link. On failure the system's
// reason, or why the file was refused, is in error. A write that stopped halfway or could not be
// synced is taken back, so that the file holds whole lines only; where that fails, or the file
// ends without a line break for another reason (a crash mid-write), the next append starts with a
// line break of its own.
AppendResult AppendDurably(const QString &filePath, const QByteArray &bytes, QString &error);
