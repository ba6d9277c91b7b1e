// Transactions on a client's SQLite files.
#pragma once

#include "transaction_dialect.h"

namespace KvorraLib {

// A deferred "BEGIN" takes no lock; each lock statement is a write that changes no row, which
// takes the write lock on the one file it names (SQLite locks whole files): the client file first,
// then the year file, as every transaction orders its locks. ("BEGIN IMMEDIATE" would lock the year
// file before the attached client file.) In WAL mode readers go on reading what was committed
// before.
//
// A commit that changes attached files together is atomic only while every one of them uses a
// rollback journal: a file in WAL mode commits on its own, so a caller writes one file per
// transaction.
class SqliteTransactionDialect : public TransactionDialect
{
public:
    QString beginStatement() const override { return QStringLiteral("BEGIN"); }
    QString commitStatement() const override { return QStringLiteral("COMMIT"); }
    QString rollbackStatement() const override { return QStringLiteral("ROLLBACK"); }
    // A deferred BEGIN: the first read takes the shared lock and looks for a hot journal or a
    // changed log once, and the later reads of the transaction need neither.
    QString readBeginStatement() const override { return QStringLiteral("BEGIN"); }
    QStringList lockStatements(const TransactionLocks &locks) const override;
    // A trigger's RAISE(ROLLBACK) or a full disk ends the transaction before the caller does.
    bool transactionOpen(const QSqlDatabase &database) const override;
    bool commitsEveryDatabaseAtOnce() const override { return false; }
};

} // namespace KvorraLib
