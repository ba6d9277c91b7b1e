// The statements with which one kind of database runs a transaction and takes its locks.
#pragma once

#include "login.h"

#include <QSqlDatabase>
#include <QStringList>

namespace KvorraLib {

class TransactionDialect
{
public:
    virtual ~TransactionDialect() = default;

    virtual QString beginStatement() const = 0;
    virtual QString commitStatement() const = 0;
    virtual QString rollbackStatement() const = 0;
    // The statements, with "t.." and "ty.." prefixes, that take the locks: with payroll ids only,
    // the client's; with year tables only, the year's, and run with another year's prefixes, that
    // year's. The locks' other years are not the dialect's concern.
    virtual QStringList lockStatements(const TransactionLocks &locks) const = 0;
    // The statement that begins a transaction which only reads and takes no lock before its first
    // read; empty where the engine has none that is cheaper than a lock per statement.
    virtual QString readBeginStatement() const { return QString(); }
    // Whether database still has a transaction open: an engine may have ended it on a failure.
    virtual bool transactionOpen(const QSqlDatabase &) const { return true; }
    // See Transaction::commitsEveryDatabaseAtOnce.
    virtual bool commitsEveryDatabaseAtOnce() const { return true; }
};

} // namespace KvorraLib
