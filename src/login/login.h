// The payroll system's login component as this program uses it.
//
// A LoginComponent is created anew for each login attempt through the ComponentRegistry by its
// class identifier ("KvorraLib.Kvorra"). Its Loginn opens one client's databases for one year and
// hands back a Connection, which the caller owns from then on. The connection's Database object
// runs statements in which "t.." stands for the client's database and "ty.." for the client's
// year database.
//
// Errors are texts for the user (m_error); no member shows any UI. Everything runs on the thread
// that created the objects. A Database belongs to its Connection and must not outlive it.
#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>
#include <map>
#include <memory>

namespace KvorraLib {

// Runs statements on the databases of one login.
class Database : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // The value of column `column` in the first row that strSql selects; defaultValue when it
    // selects no row. A null column gives a null QVariant. A failing statement gives defaultValue
    // and leaves the engine's message in m_error. Never throws.
    virtual QVariant GetSql(QString &strSql, const QString &column,
                            const QVariant &defaultValue) = 0;
    // Runs strSql; false when it failed, with the engine's message in m_error.
    virtual bool execute(QString &strSql) = 0;
    // The text of the last failure.
    virtual QString m_error() const = 0;

signals:
    // Every statement handed to GetSql or execute, as the caller wrote it, before it runs.
    void statementReceived(const QString &statement);
};

// One open login: the client's databases for one year.
class Connection
{
public:
    virtual ~Connection() = default;
    // The database object; owned by the connection.
    virtual Database *db() = 0;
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

    // The registry the program registers its components in.
    static ComponentRegistry &instance();

    // Registers or replaces the factory for classId.
    void registerClass(const QString &classId, Factory factory);
    // A new instance of the class; throws std::runtime_error with a message for the user when
    // classId is not registered or the factory gives nothing.
    std::unique_ptr<LoginComponent> create(const QString &classId) const;

private:
    std::map<QString, Factory> m_factories;
};

} // namespace KvorraLib
