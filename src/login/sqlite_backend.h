// Client databases as SQLite files in one folder.
#pragma once

#include "backend.h"

namespace KvorraLib {

class SqlConnection;

// Opens the client's year file and attaches the client's file; "ty.." resolves to the year
// file and "t.." to the client file. A missing file is never created. The client's other year
// files in the same folder are reached read only.
// Once either file has been deleted, renamed or replaced under the open connection, or the path
// the settings name leads to another file, every statement fails with a message instead of
// changing a file the settings no longer name; so too once the log files of a file in WAL mode
// are deleted or replaced under the connection, or the engine reports a file damaged (see
// SqliteWatch).
class SqliteBackend : public Backend
{
public:
    // nullptr with the reason in error when the "dataFolder" setting names no existing folder
    // by its absolute path.
    static std::unique_ptr<SqliteBackend> create(const KvorraSettings &settings, QString &error);

    std::unique_ptr<Connection> open(const LoginRequest &request, QString &error) override;

    enum class Access { ReadWrite, ReadOnly };
    // The client's files for the year in dataFolder, without the other years; nullptr with a
    // message for the user in error.
    static std::unique_ptr<SqlConnection> openFiles(const QString &dataFolder,
                                                    const LoginRequest &request, Access access,
                                                    QString &error);

    // The year file alone, for writing, without the client file; nullptr with a message for the
    // user in error.
    static std::unique_ptr<SqlConnection>
    openYearFileAlone(const QString &dataFolder, qint32 clientNumber, qint32 year, QString &error);

private:
    explicit SqliteBackend(const QString &dataFolder) : m_dataFolder(dataFolder) {}

    QString m_dataFolder;
};

} // namespace KvorraLib
