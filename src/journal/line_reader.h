// A journal file's lines, read a chunk at a time: memory stays bounded by the chunk and the
// longest line kept, whatever the file holds, and the time grows with the bytes read.
#pragma once

#include <QByteArrayView>
#include <QIODevice>

#include <atomic>
#include <functional>

namespace Journal {

struct Line
{
    // The line without its line break; only its first ShownLineBytes when it is longer than
    // MaxLineBytes.
    QByteArrayView bytes;
    qint64 at = 0;     // where it starts in the file
    qint64 length = 0; // its whole length in bytes
    qint64 number = 0; // from 1
};

// Hands each line of device to take, in order; stops early when cancel becomes true.
void ReadLines(QIODevice &device, const std::function<void(const Line &)> &take,
               const std::atomic_bool *cancel);

} // namespace Journal
