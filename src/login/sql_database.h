// The Database object of every backend built on Qt SQL.
#pragma once

#include "login.h"

#include <QCache>
#include <QSqlError>
#include <QSqlQuery>

#include <functional>

namespace KvorraLib {

// The engine's own text of a failure where it gives one, else Qt's description of it.
QString engineMessage(const QSqlError &error);

// Runs statements on the Qt SQL connection named connectionName, after resolving the database
// prefixes with the backend's replacements.
//
// On SQLite, GetSql keeps the statements it ran prepared, keyed by the caller's text: the dialog
// asks the same few lookups again on every keystroke, and parsing them anew would cost more than
// running them. A kept statement is reset after each use, so it holds no lock between calls; one
// that fails is dropped and prepared again by the next call. The kept statements belong to this
// object and go with it, before the connection closes.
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
    qint64 rowsChanged() const override { return m_rowsChanged; }

private:
    // Announces strSql and clears the last failure; false with a message when the connection is
    // closed or the statement guard refuses.
    bool start(const QString &strSql);
    // Rewrites and runs strSql on query; false with the engine's message kept.
    bool run(QSqlQuery &query, const QString &strSql);
    // The kept statement for strSql, prepared now when it is new; null when statements are not
    // kept on this connection or strSql does not prepare (the caller then runs it as it is, so
    // that its failure reads as it always has).
    QSqlQuery *keptLookup(const QString &strSql);
    // The value of column in query's first row; defaultValue when there is none.
    QVariant firstValue(QSqlQuery &query, const QString &column, const QVariant &defaultValue);
    QSqlDatabase connection() const;

    QString m_connectionName;
    PrefixReplacements m_prefixes;
    StatementGuard m_guard;
    QString m_lastError;
    qint64 m_rowsChanged = -1;
    bool m_keepsLookups = false;
    QCache<QString, QSqlQuery> m_lookups;
};

} // namespace KvorraLib
