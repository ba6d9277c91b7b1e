// The watch over the statements of a connection to a client's SQLite files.
#pragma once

#include "sql_database.h"
#include "sqlite_moved_file.h"
#include "sqlite_wal_fingerprint.h"

namespace KvorraLib {

// Refuses every statement once a file has moved, its named path leads elsewhere, or the engine
// has reported a file damaged. A damaged file is what a backup restored in place under the open
// connection leaves when the write-ahead log still holds frames of the file before the restore:
// the connection then closes without writing those frames into the restored file, and sets the
// log aside once no other connection holds the file open. In WAL mode such a restore is also
// seen directly: the file written between two statements without a checkpoint.
class SqliteWatch : public ConnectionWatch
{
public:
    explicit SqliteWatch(const QList<OpenSqliteFile> &files);

    QString refusal(const QSqlDatabase &database) override;
    QString failed(const QSqlError &error) override;
    void finished() override;
    void closing(const QSqlDatabase &database) override;
    void closed() override;

private:
    // Why a file is to be taken as overwritten in place since the last statement, keeping its
    // path in m_damagedFiles; empty if none is.
    QString overwrittenFile();

    QList<OpenSqliteFile> m_files;
    // Each file's fingerprint after the last statement, in the order of m_files.
    QList<std::optional<WalFingerprint>> m_fingerprints;
    // What damaged the files; empty while nothing did.
    QString m_damage;
    // The files whose logs are not to be applied: the one seen overwritten, or every file when
    // the engine reports damage without naming the file.
    QStringList m_damagedFiles;
};

} // namespace KvorraLib
