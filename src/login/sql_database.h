// The Database object of every backend built on Qt SQL.
#pragma once

#include "login.h"

class QSqlQuery;

namespace KvorraLib {

// Runs statements on the Qt SQL connection named connectionName, after resolving the database
// prefixes with the backend's replacements.
class SqlDatabase : public Database
{
public:
    SqlDatabase(const QString &connectionName, const PrefixReplacements &prefixes);

    QVariant GetSql(QString &strSql, const QString &column, const QVariant &defaultValue) override;
    bool execute(QString &strSql) override;
    QString m_error() const override { return m_lastError; }

private:
    // Announces strSql, rewrites and runs it on query; false with the engine's message kept.
    bool run(QSqlQuery &query, const QString &strSql);

    QString m_connectionName;
    PrefixReplacements m_prefixes;
    QString m_lastError;
};

} // namespace KvorraLib
