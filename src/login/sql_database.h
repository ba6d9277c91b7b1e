// The Database object of every backend built on Qt SQL.
#pragma once

#include "login.h"

#include <functional>

class QSqlDatabase;
class QSqlQuery;

namespace KvorraLib {

// Runs statements on the Qt SQL connection named connectionName, after resolving the database
// prefixes with the backend's replacements.
class SqlDatabase : public Database
{
public:
    // Checked before every statement: why no statement may run on the connection now, or an
    // empty text when it may.
    using StatementGuard = std::function<QString(const QSqlDatabase &)>;

    SqlDatabase(const QString &connectionName, const PrefixReplacements &prefixes);

    void setStatementGuard(StatementGuard guard) { m_guard = std::move(guard); }

    QVariant GetSql(QString &strSql, const QString &column, const QVariant &defaultValue) override;
    bool execute(QString &strSql) override;
    QString m_error() const override { return m_lastError; }

private:
    // Announces strSql, rewrites and runs it on query; false with the engine's message kept.
    bool run(QSqlQuery &query, const QString &strSql);

    QString m_connectionName;
    PrefixReplacements m_prefixes;
    StatementGuard m_guard;
    QString m_lastError;
};

} // namespace KvorraLib
