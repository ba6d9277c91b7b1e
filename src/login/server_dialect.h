// How one kind of database server holds the client's databases: the names built from the client
// number and the year, how "t.." and "ty.." resolve to them, and how a login checks that they
// exist.
#pragma once

#include "login.h"
#include "login_storage.h"
#include "transaction_dialect.h"

namespace KvorraLib {

class KvorraSettings;

// What stands for the year in a name template.
inline const QString yearPlaceholder = QStringLiteral("{year}");

// A server dialect runs a transaction's statements too (TransactionDialect).
class ServerDialect : public TransactionDialect
{
public:
    virtual ~ServerDialect() = default;

    // The name of the client's database (or schema) and of the client's year database.
    virtual QString clientName(qint32 clientNumber) const = 0;
    virtual QString yearName(qint32 clientNumber, qint32 year) const = 0;
    // What "t.." and "ty.." become for this client and year.
    virtual PrefixReplacements prefixes(qint32 clientNumber, qint32 year) const = 0;
    // A query with one bound value, a name, that selects a row when a database (or schema) of
    // that name exists.
    virtual QString existenceQuery() const = 0;
    // The statement that makes the session give up waiting for a lock after seconds.
    virtual QString lockTimeoutStatement(int seconds) const = 0;
    // The name of a year database of the client with yearPlaceholder in the year's place.
    virtual QString yearNameTemplate(qint32 clientNumber) const = 0;
    // A query with one bound value, a LIKE pattern whose escape character is '\', that selects
    // the names of the databases (or schemas) the pattern matches.
    virtual QString namesLikeQuery() const = 0;

    // The LIKE pattern for namesLikeQuery() that matches every year name of the client: the
    // template with its wildcards escaped and "%" for the year. It may match other names too.
    QString yearNamesPattern(qint32 clientNumber) const;
    // The year whose database of the client is called name, compared as SQL Server compares
    // names, without regard to case; 0 when name is no year database of the client.
    qint32 yearOfName(qint32 clientNumber, const QString &name) const;

protected:
    // The statements that lock: for each of rowLock's and tableLock's "%1", the payroll ids
    // separated by commas, then each year table by its "ty.." name.
    static QStringList buildLockStatements(const TransactionLocks &locks, const QString &rowLock,
                                           const QString &tableLock);
};

// One database on a PostgreSQL server: the client's settings in schema "client_<client>", the
// year's transactions in schema "client_<client>_<year>".
class PostgresDialect : public ServerDialect
{
public:
    QString clientName(qint32 clientNumber) const override;
    QString yearName(qint32 clientNumber, qint32 year) const override;
    PrefixReplacements prefixes(qint32 clientNumber, qint32 year) const override;
    QString existenceQuery() const override;
    QString lockTimeoutStatement(int seconds) const override;
    QString yearNameTemplate(qint32 clientNumber) const override;
    QString namesLikeQuery() const override;
    // "BEGIN"; the payroll rows "SELECT ... FOR UPDATE", which keeps them from being changed or
    // deleted; the year tables "LOCK TABLE ... IN SHARE ROW EXCLUSIVE MODE", which conflicts with
    // the lock every INSERT, UPDATE and DELETE takes, so it waits for a transaction that still
    // holds uncommitted changes and keeps out new ones, while readers go on. It conflicts with
    // itself: two transfers on the same client take turns.
    QString beginStatement() const override;
    QString commitStatement() const override;
    QString rollbackStatement() const override;
    QStringList lockStatements(const TransactionLocks &locks) const override;

    // name as a PostgreSQL quoted identifier.
    static QString quoted(const QString &name);
};

// A database per client and per client year on SQL Server, named by patterns in which
// "{client}" stands for the client number and "{year}" for the year, e.g. "Lonn_{client}" and
// "Lonn_{client}_{year}". "t..Payroll" becomes "[Lonn_1001]..Payroll".
class SqlServerDialect : public ServerDialect
{
public:
    // The dialect with the patterns of the settings "clientDatabasePattern" and
    // "yearDatabasePattern"; nullptr with a message naming the faulty setting in error. A
    // pattern must hold its placeholders ("{client}"; "{client}" and "{year}" for the year), no
    // other braces, and no digit or other placeholder right beside a placeholder, so that
    // different numbers never give the same name.
    static std::unique_ptr<SqlServerDialect> create(const KvorraSettings &settings, QString &error);

    QString clientName(qint32 clientNumber) const override;
    QString yearName(qint32 clientNumber, qint32 year) const override;
    PrefixReplacements prefixes(qint32 clientNumber, qint32 year) const override;
    QString existenceQuery() const override;
    QString lockTimeoutStatement(int seconds) const override;
    QString yearNameTemplate(qint32 clientNumber) const override;
    QString namesLikeQuery() const override;
    // "BEGIN TRANSACTION"; the payroll rows WITH (UPDLOCK, HOLDLOCK, ROWLOCK), kept from change
    // and deletion until the end; the year tables WITH (TABLOCKX, HOLDLOCK), an exclusive table
    // lock (a table-level update lock is taken as exclusive anyway), which waits for open
    // writers and keeps out every other reader and writer until the end. The rollback runs only
    // while a transaction is open: a deadlock victim's has already been rolled back.
    QString beginStatement() const override;
    QString commitStatement() const override;
    QString rollbackStatement() const override;
    QStringList lockStatements(const TransactionLocks &locks) const override;

private:
    SqlServerDialect(const QString &clientPattern, const QString &yearPattern)
        : m_clientPattern(clientPattern), m_yearPattern(yearPattern)
    {
    }

    QString m_clientPattern;
    QString m_yearPattern;
};

// The dialect the "dialect" setting names ("postgresql" or "sqlserver"); nullptr with a message
// naming the faulty setting in error.
std::unique_ptr<ServerDialect> createDialect(const KvorraSettings &settings, QString &error);

} // namespace KvorraLib
