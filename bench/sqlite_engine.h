// SQLite files through the sqlite3 C API: copies are file copies.
#pragma once

#include "baseline_engine.h"

#include <QString>

#include <array>

// Forward declarations keep sqlite3.h out of every file that includes this header.
struct sqlite3;
struct sqlite3_stmt;

namespace Bench {

class SqliteEngine : public BaselineEngine
{
public:
    // baseFolder holds the client's files; copies are made in workFolder.
    SqliteEngine(const QString &baseFolder, const QString &workFolder, int client, int year);
    ~SqliteEngine() override;

    std::string name() const override { return "SQLite"; }
    std::vector<SettingCount> settingCounts() override;
    void makeCopy() override;
    void dropCopy() override;
    void open() override;
    void close() override;
    void exec(const std::string &statement) override;
    std::string clientTable(const std::string &table) const override { return "client." + table; }
    std::string yearTable(const std::string &table) const override { return "main." + table; }
    // BEGIN IMMEDIATE takes SQLite's write lock when the transaction starts rather than at its
    // first write.
    std::string beginStatement() const override { return "BEGIN IMMEDIATE"; }
    bool deleteCommitsApart() const override { return true; }
    void prepareLookups() override;
    void lookup(int id) override;
    void lookupGroup(int id) override;

private:
    void openFolder(const QString &folder);
    void check(int code, const char *what) const;
    void runPrepared(sqlite3_stmt *statement, const char *what);

    QString m_baseFolder;
    QString m_copyFolder;
    QString m_clientFile;
    QString m_yearFile;
    sqlite3 *m_database = nullptr;
    // Value-initialized to null pointers, so close can finalize them even when prepareLookups
    // never ran.
    std::array<sqlite3_stmt *, 3> m_lookups{};
    sqlite3_stmt *m_groupBegin = nullptr;
    sqlite3_stmt *m_groupCommit = nullptr;
    // Holds the text of the last lookup that returned a row.
    std::string m_lastValue;
};

} // namespace Bench
