/*
 * Names a client's schemas and writes the PostgreSQL statements the server backend runs. Client
 * 1001 in 2026 uses schemas client_1001 and client_1001_2026. A statement's prefixes become these
 * names, double-quoted and followed by a dot.
 */
#include "server_dialect.h"

namespace KvorraLib {

QString PostgresDialect::clientName(qint32 clientNumber) const
{
    return QStringLiteral("client_%1").arg(clientNumber);
}

QString PostgresDialect::yearName(qint32 clientNumber, qint32 year) const
{
    // The year name is built from the template, so both always agree.
    return yearNameTemplate(clientNumber).replace(yearPlaceholder, QString::number(year));
}

QString PostgresDialect::yearNameTemplate(qint32 clientNumber) const
{
    return QStringLiteral("client_%1_").arg(clientNumber) + yearPlaceholder;
}

PrefixReplacements PostgresDialect::prefixes(qint32 clientNumber, qint32 year) const
{
    return {quoted(clientName(clientNumber)) + u'.', quoted(yearName(clientNumber, year)) + u'.'};
}

QString PostgresDialect::existenceQuery() const
{
    return QStringLiteral("SELECT nspname FROM pg_catalog.pg_namespace WHERE nspname = ?");
}

QString PostgresDialect::namesLikeQuery() const
{
    // The pattern is bound as a parameter; ESCAPE makes the backslash the escape character, so a
    // '_' can be matched literally.
    return QStringLiteral(
        "SELECT nspname FROM pg_catalog.pg_namespace WHERE nspname LIKE ? ESCAPE '\\'");
}

QString PostgresDialect::lockTimeoutStatement(int seconds) const
{
    return QStringLiteral("SET lock_timeout = '%1s'").arg(seconds);
}

QString PostgresDialect::beginStatement() const
{
    return QStringLiteral("BEGIN");
}

QString PostgresDialect::commitStatement() const
{
    return QStringLiteral("COMMIT");
}

QString PostgresDialect::rollbackStatement() const
{
    return QStringLiteral("ROLLBACK");
}

QStringList PostgresDialect::lockStatements(const TransactionLocks &locks) const
{
    // The row template selects Payroll ids in ascending order FOR UPDATE, so sessions locking the
    // same rows take them in the same order.
    return buildLockStatements(
        locks, QStringLiteral("SELECT id FROM t..Payroll WHERE id IN (%1) ORDER BY id FOR UPDATE"),
        QStringLiteral("LOCK TABLE %1 IN SHARE ROW EXCLUSIVE MODE"));
}

QString PostgresDialect::quoted(const QString &name)
{
    // Inner quotes are doubled: a"b becomes "a""b".
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

} // namespace KvorraLib
