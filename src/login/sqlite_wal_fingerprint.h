// How a database file in WAL mode can be seen to be written outside SQLite: in WAL mode only a
// checkpoint writes the database file, and every checkpoint that writes moves the log's
// backfill count or is followed by the log starting anew. (A log that was empty, then filled,
// checkpointed and started anew by other programs between two statements of this connection
// reads as written outside a checkpoint: a false alarm that stops the statements, never one that
// lets them run on.)
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace KvorraLib {

struct WalFingerprint
{
    qint64 size = 0;
    qint64 modifiedNs = 0;
    QByteArray logHeader; // the log's first 32 bytes: checkpoint sequence and salts
    QByteArray backfill;  // the frames of the log already copied into the file

    // Whether the file was written since `earlier` without a checkpoint in between.
    bool writtenOutsideCheckpointSince(const WalFingerprint &earlier) const;
};

// The fingerprint of databasePath now; nothing when it has no write-ahead log (rollback-journal
// mode, where other programs write the file itself) or cannot be read.
std::optional<WalFingerprint> walFingerprint(const QString &databasePath);

} // namespace KvorraLib
