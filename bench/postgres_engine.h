// A PostgreSQL server through libpq: copies are databases made from the base database as their
// template. The server is the one of the libpq environment (PGHOST, PGPORT, PGUSER, PGPASSFILE),
// and its user must be allowed to create databases.
#pragma once

#include "baseline_engine.h"

#include <QString>

typedef struct pg_conn PGconn;

namespace Bench {

class PostgresEngine : public BaselineEngine
{
public:
    // baseDatabase holds the client's schemas.
    PostgresEngine(const QString &baseDatabase, int client, int year);
    ~PostgresEngine() override;

    std::string name() const override { return "PostgreSQL"; }
    std::vector<SettingCount> settingCounts() override;
    void makeCopy() override;
    void dropCopy() override;
    void open() override;
    void close() override;
    void exec(const std::string &statement) override;
    std::string clientTable(const std::string &table) const override;
    std::string yearTable(const std::string &table) const override;
    std::string beginStatement() const override { return "BEGIN"; }
    bool deleteCommitsApart() const override { return false; }
    void prepareLookups() override;
    void lookup(int id) override;

private:
    // Runs statement on a connection of its own to database.
    void execOn(const std::string &database, const std::string &statement) const;

    std::string m_baseDatabase;
    std::string m_copyDatabase;
    std::string m_clientSchema;
    std::string m_yearSchema;
    PGconn *m_connection = nullptr;
    std::string m_lastValue;
};

} // namespace Bench
