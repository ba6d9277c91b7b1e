// Transactions on a client's SQLite files.
#pragma once

#include "transaction_dialect.h"

namespace KvorraLib {

// "BEGIN IMMEDIATE" takes the write lock on the year file and on the attached client file at
// once, waiting out the busy timeout; a writer's lock covers the whole file, so no further lock
// statement is needed. In WAL mode readers go on reading what was committed before.
class SqliteTransactionDialect : public TransactionDialect
{
public:
    QString beginStatement() const override { return QStringLiteral("BEGIN IMMEDIATE"); }
    QString commitStatement() const override { return QStringLiteral("COMMIT"); }
    QString rollbackStatement() const override { return QStringLiteral("ROLLBACK"); }
    // A deferred BEGIN: the first read takes the shared lock and looks for a hot journal or a
    // changed log once, and the later reads of the transaction need neither.
    QString readBeginStatement() const override { return QStringLiteral("BEGIN"); }
    QStringList lockStatements(const TransactionLocks &) const override { return {}; }
    // A trigger's RAISE(ROLLBACK) or a full disk ends the transaction before the caller does.
    bool transactionOpen(const QSqlDatabase &database) const override;
};

} // namespace KvorraLib
