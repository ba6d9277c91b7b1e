#include "sqlite_wal_fingerprint.h"

#include "file_identity.h"

#include <QFile>

namespace KvorraLib {

namespace {

// Where the wal-index ("-shm") keeps the backfill count: after its two 48-byte header copies.
constexpr qint64 BackfillOffset = 96;
constexpr qint64 LogHeaderSize = 32;

QByteArray readBytes(const QString &path, qint64 offset, qint64 size)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(offset))
        return QByteArray();
    return file.read(size);
}

} // namespace

bool WalFingerprint::writtenOutsideCheckpointSince(const WalFingerprint &earlier) const
{
    const bool fileWritten = size != earlier.size || modifiedNs != earlier.modifiedNs;
    // A log started anew follows a complete checkpoint; a log that had no header yet only gets
    // its first one, with nothing checkpointed.
    const bool logRestarted = !earlier.logHeader.isEmpty() && logHeader != earlier.logHeader;
    return fileWritten && !logRestarted && backfill == earlier.backfill;
}

std::optional<WalFingerprint> walFingerprint(const QString &databasePath)
{
    const QString log = databasePath + QStringLiteral("-wal");
    const auto stamp = QFile::exists(log) ? fileStamp(databasePath) : std::nullopt;
    if (!stamp)
        return std::nullopt;
    return WalFingerprint{stamp->size, stamp->modifiedNs, readBytes(log, 0, LogHeaderSize),
                          readBytes(databasePath + QStringLiteral("-shm"), BackfillOffset, 4)};
}

} // namespace KvorraLib
