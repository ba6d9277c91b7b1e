// The payroll system's login component as this program uses it.
//
// A LoginComponent is created anew for each login attempt through the ComponentRegistry by its
// class identifier (kvorraClassId). Its Loginn opens one client's databases for one year and
// hands back a Connection, which the caller owns from then on. The connection's Database object
// runs statements in which "t.." stands for the client's database and "ty.." for the client's
// year database.
//
// Errors are texts for the user (m_error); no member shows any UI, and only the registry's create
// throws. Everything runs on the thread that created the objects. A Database belongs to its
// Connection and must not outlive it; so does a Transaction.
//
// The component keeps its own settings in its per-user store (KvorraSettings in
// kvorra_settings.h beside its sources names the store and its keys): "driver" names the Qt SQL
// driver (default "QSQLITE"). For "QSQLITE" "dataFolder" is the absolute path of the folder that
// holds the database files (see kvorraDataFolder()); a missing file is never created by a login.
// For "QPSQL" the client's databases are schemas on a PostgreSQL server, and for "QODBC" databases
// behind an ODBC connection string: see postgres_backend.h, odbc_backend.h and server_dialect.h
// beside the component's sources for their settings, and login_storage.h there for the files and
// schema.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <map>
#include <memory>
#include <utility>

namespace KvorraLib {

// One row as the engine gives it: each column's name and value, in the order of the select list.
// A null column holds a null QVariant.
using RowValues = QList<std::pair<QString, QVariant>>;

// Runs statements on the databases of one login.
class Database : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // The value of column `column` in the first row that strSql selects; defaultValue when it
    // selects no row. A null column gives a null QVariant. A failing statement (syntax error,
    // missing table or column) gives defaultValue too, so a caller that must tell a failure from
    // "no row" checks m_error, which then holds the engine's message; a statement whose result
    // has no column named `column` is such a failure as well. Never throws. strSql is left as
    // the caller wrote it.
    virtual QVariant GetSql(QString &strSql, const QString &column,
                            const QVariant &defaultValue) = 0;
    // Every column of the first row that strSql selects, into row; an empty row when it selects
    // none. False when it failed, with the engine's message in m_error. strSql is left as the
    // caller wrote it.
    virtual bool selectRow(QString &strSql, RowValues &row) = 0;
    // Runs strSql; false when it failed, with the engine's message in m_error. strSql is left as
    // the caller wrote it.
    virtual bool execute(QString &strSql) = 0;
    // The failure of the last GetSql, selectRow or execute; empty when that call succeeded.
    virtual QString m_error() const = 0;
    // How many rows the last execute inserted, changed or deleted; -1 when it failed or the
    // engine cannot tell. GetSql and selectRow leave it as it was.
    virtual qint64 rowsChanged() const = 0;
    // Whether the last failure of GetSql, selectRow or execute was a lock that another program held
    // longer than the connection waits for one (see Transaction).
    virtual bool lockedOut() const { return false; }

signals:
    // Every statement handed to GetSql, selectRow or execute, as the caller wrote it, before it
    // runs.
    void statementReceived(const QString &statement);

protected:
    friend class LookupGroup;
    // The start and the end of a LookupGroup on this object; groups may nest. By default a group
    // changes nothing.
    virtual void groupStarts() {}
    virtual void groupEnds() {}
};

// The reads of one synchronous step, such as the lookups that describe one typed id: while the
// group lives, the database object may check its files once for the whole group and read them in
// one read transaction, instead of doing both for each statement. Every statement still runs, and
// fails, as it would alone: inside a Transaction the group leaves the transaction as it is, and a
// write or a Transaction begun inside the group ends its read transaction first. A group ends
// before its database object goes, on the same thread, and its caller never waits for the user
// inside it: on SQLite its reads hold the file's shared lock until it ends.
class LookupGroup
{
public:
    explicit LookupGroup(Database &database) : m_database(database) { database.groupStarts(); }
    ~LookupGroup() { m_database.groupEnds(); }
    LookupGroup(const LookupGroup &) = delete;
    LookupGroup &operator=(const LookupGroup &) = delete;

private:
    Database &m_database;
};

// Where a connection's data lives, told without secrets so that a caller may keep it in records:
// never a password, and of a connection string only the attributes that name the server and the
// database.
struct ConnectionLocation
{
    // The Qt SQL driver: "QSQLITE", "QPSQL" or "QODBC".
    QString backend;
    // SQLite: the data folder. PostgreSQL: "host:port/database". ODBC: the connection string's
    // DSN, Driver, Server, Servername, Host, Port and Database attributes. A server's place is
    // followed by the client's and the year's database (or schema) names in parentheses.
    QString place;
};

// What a transaction holds against every other writer from its start to its end.
struct TransactionLocks
{
    // Rows of t..Payroll by id: nobody else may change or delete them.
    QList<qint32> payrollIds;
    // Tables of ty.. (and of every other year held): nobody else may insert, change or delete
    // their rows, and a transaction that another program still holds open on them is waited
    // for, so that a count inside the transaction misses no row.
    QStringList yearTables;
    // The client's other years held from the begin, as the connected year is.
    QList<qint32> otherYears;
};

// One transaction on a connection's databases: the client's, the connected year's and the other
// years it holds. Every statement of the connection's database objects between begin and commit
// or rollback runs inside it. The locks are taken when it begins and kept until it ends, each
// waited for as long as the connection waits for a lock (SQLite's busy timeout, the server's lock
// timeout); a lock not had by then fails the step with lockedOut() true and changes nothing.
//
// Every transaction takes its locks in one order: the client's database first, then the years in
// ascending order, the connected one among them. So two transactions never wait for each other
// in a circle, whichever years they are connected to; the later one waits for the earlier to end.
//
//   SQLite: a deferred "BEGIN", then a statement that writes nothing takes the write lock on the
//   attached client file, another the write lock on the year file; each other year held is a
//   write transaction of its own on that year's file.
//   PostgreSQL: the payroll rows "SELECT ... FOR UPDATE", the year tables "LOCK TABLE ... IN SHARE
//   ROW EXCLUSIVE MODE", other years' tables in the same session and transaction.
//   SQL Server: the payroll rows WITH (UPDLOCK, HOLDLOCK, ROWLOCK), the year tables WITH
//   (TABLOCKX, HOLDLOCK).
//
// Owned by the caller, it must end before its connection goes; one that is destroyed without
// commit or rollback rolls back. At most one transaction per connection at a time.
class Transaction
{
public:
    virtual ~Transaction() = default;
    // Begins the transaction and takes locks; false with a message for the user in error, and
    // then nothing is left open.
    virtual bool begin(const TransactionLocks &locks, QString &error) = 0;
    // Holds the year tables of the client's other year against change until the transaction
    // ends, for a year not held from the begin; false with a message for the user in error. The
    // transaction stays open either way.
    virtual bool holdOtherYear(qint32 year, QString &error) = 0;
    // Makes every change durable and releases the locks; false with a message in error, and then
    // the transaction may still be open for rollback. A failed commit may have made its changes
    // durable all the same (SQLite's commit point can pass before a later step of it fails, a
    // server can commit and lose the connection before it answers): only reading the databases
    // again tells.
    virtual bool commit(QString &error) = 0;
    // Undoes every change and releases the locks; false with a message in error.
    virtual bool rollback(QString &error) = 0;
    // Whether the last failed step failed because another program held a lock past the wait.
    virtual bool lockedOut() const = 0;
    // The other year whose hold failed the last begin or holdOtherYear; 0 when none did.
    virtual qint32 failedYear() const { return 0; }
    // Whether one commit makes the changes to every database durable together. SQLite commits
    // attached files together only while each uses a rollback journal: a file in WAL mode, or
    // turned to it by another program, commits on its own. Where this is false, a caller that
    // must never leave half a change writes one database per transaction.
    virtual bool commitsEveryDatabaseAtOnce() const { return true; }
};

// One open login: the client's databases for one year.
class Connection
{
public:
    virtual ~Connection() = default;
    // The database object; owned by the connection.
    virtual Database *db() = 0;

    // The client's other years: those besides the connected one whose databases this login can
    // reach, in ascending order. False with a message for the user in error when they cannot be
    // listed. A connection that cannot reach other years (this default) says so this way, so
    // that "cannot tell" is never taken for "none".
    virtual bool otherYears(QList<qint32> &years, QString &error);
    // Another year of the same client, for reading: its database object resolves "t.." to the
    // client's database and "ty.." to that year's. SQLite opens the files read only; a server
    // runs its statements in this login's session, so a year it does not hold shows when the
    // first statement fails. It must not outlive this connection. nullptr with a message for the
    // user in error.
    virtual std::unique_ptr<Connection> openOtherYear(qint32 year, QString &error);
    // Where the data lives; empty for a connection that cannot tell.
    virtual ConnectionLocation location() const { return {}; }
    // A new transaction, not yet begun. A connection that cannot run one (this default) gives
    // one whose begin fails with a message.
    virtual std::unique_ptr<Transaction> transaction();
    // A new connection to the same databases, opened as a new login would open them, for reading
    // back what a failed commit left; it must not outlive this connection. nullptr with a message
    // for the user in error; a connection that cannot open another (this default) says so.
    virtual std::unique_ptr<Connection> openAgain(QString &error);
    // Whether openAgain, or the connection it opened, having failed may succeed when tried again
    // a moment later: a server that restarts after one of its sessions crashed refuses new
    // sessions, and ends those it has just let in, until it has recovered. False (this default)
    // where what failed stays failed, as with files.
    virtual bool mayOpenAgainLater() const { return false; }
};

class LoginComponent
{
public:
    virtual ~LoginComponent() = default;
    // Opens the databases of clientNumber for year. On success stores the new connection into
    // `connection` and gives true; otherwise gives false and explains why in m_error.
    virtual bool Loginn(qint32 clientNumber, const QString &userName, const QString &password,
                        std::unique_ptr<Connection> &connection, qint32 year) = 0;
    virtual QString m_error() const = 0;
};

// Creates components by their class identifiers.
class ComponentRegistry
{
public:
    using Factory = std::function<std::unique_ptr<LoginComponent>()>;

    // Registers or replaces the factory for classId.
    void registerClass(const QString &classId, Factory factory);
    // A new instance of the class; throws std::runtime_error with a message for the user when
    // classId is not registered or the factory gives nothing.
    std::unique_ptr<LoginComponent> create(const QString &classId) const;

private:
    std::map<QString, Factory> m_factories;
};

// The login component kvorraClassId. Loginn refuses client numbers and years of 0 or less,
// reads the component's settings anew for every attempt and opens the databases through the
// backend that the "driver" setting names. The SQLite backend needs neither user name nor
// password. The server backends take userName when given, else the "userName" setting, and hand
// a non-empty password to the server; an empty one leaves the server's client library to find
// one in its own sources (a password file, its environment). No backend ever writes them to a
// log, a setting or a message.
class Kvorra : public LoginComponent
{
public:
    bool Loginn(qint32 clientNumber, const QString &userName, const QString &password,
                std::unique_ptr<Connection> &connection, qint32 year) override;
    QString m_error() const override { return m_lastError; }

private:
    QString m_lastError;
};

// The class identifier under which registerKvorra registers Kvorra.
inline constexpr auto kvorraClassId = "KvorraLib.Kvorra";

// Registers Kvorra under its class identifier.
void registerKvorra(ComponentRegistry &registry);

// The folder of the SQLite database files in force: the "dataFolder" setting, or when it is not
// set the folder named as the store's organisation under QStandardPaths::GenericDataLocation.
QString kvorraDataFolder();

} // namespace KvorraLib
