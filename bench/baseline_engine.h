// The database engine under a benchmark, reached through its own C API: it makes the fresh copies
// of the base data that every measured run starts from, points the login component's settings at
// the current copy, and runs the baseline's statements and lookups.
#pragma once

#include <string>
#include <vector>

namespace Bench {

// How many transactions refer to one payroll setting.
struct SettingCount
{
    int id = 0;
    long long payroll = 0;
    long long invoices = 0;
};

class BaselineEngine
{
public:
    virtual ~BaselineEngine() = default;

    virtual std::string name() const = 0;
    // Every payroll setting of the base data with its transaction counts, by id.
    virtual std::vector<SettingCount> settingCounts() = 0;

    // A fresh copy of the base data, which the login component's settings now point at; the
    // previous copy is dropped first. No connection to the copy may remain when it is dropped.
    virtual void makeCopy() = 0;
    virtual void dropCopy() = 0;

    // The C API's connection to the current copy.
    virtual void open() = 0;
    virtual void close() = 0;
    // Runs one statement; throws std::runtime_error with the engine's message when it fails.
    virtual void exec(const std::string &statement) = 0;
    // A table of the client's database or of its year database, qualified as the program's
    // login component qualifies it.
    virtual std::string clientTable(const std::string &table) const = 0;
    virtual std::string yearTable(const std::string &table) const = 0;
    // The statement that begins a transaction holding the write locks, as the program's
    // transfer begins one; "COMMIT" ends it on both engines.
    virtual std::string beginStatement() const = 0;
    // Whether the program commits the delete apart from the move, as it does where one commit
    // does not cover every database (SQLite files).
    virtual bool deleteCommitsApart() const = 0;

    // Prepares the three lookups of a setting once; lookup() runs them for one id and reads
    // their values, as the dialog does for an id above 500, each statement in a transaction of
    // its own.
    virtual void prepareLookups() = 0;
    virtual void lookup(int id) = 0;
    // The same lookups read as the program reads the lookups of one typed id. Only on SQLite does
    // the program read them in one transaction; elsewhere a BEGIN and a COMMIT would be round
    // trips of their own, so there they run as lookup() runs them.
    virtual void lookupGroup(int id) { lookup(id); }
};

} // namespace Bench
