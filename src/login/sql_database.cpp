#include "sql_database.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace KvorraLib {

namespace {

// The engine's own text where it gives one, else Qt's description of the failure.
QString engineMessage(const QSqlError &error)
{
    return error.databaseText().isEmpty() ? error.text() : error.databaseText();
}

} // namespace

SqlDatabase::SqlDatabase(const QString &connectionName, const PrefixReplacements &prefixes)
    : m_connectionName(connectionName), m_prefixes(prefixes)
{
}

QVariant SqlDatabase::GetSql(QString &strSql, const QString &column, const QVariant &defaultValue)
{
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    query.setForwardOnly(true);
    if (!run(query, strSql))
        return defaultValue;
    if (!query.next()) {
        if (query.lastError().isValid())
            m_lastError = engineMessage(query.lastError());
        return defaultValue;
    }
    const int index = query.record().indexOf(column);
    if (index < 0) {
        m_lastError = QStringLiteral("Spørringen gir ingen kolonne med navnet «%1».").arg(column);
        return defaultValue;
    }
    const QVariant value = query.value(index);
    return value.isNull() ? QVariant() : value;
}

bool SqlDatabase::execute(QString &strSql)
{
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    return run(query, strSql);
}

bool SqlDatabase::run(QSqlQuery &query, const QString &strSql)
{
    emit statementReceived(strSql);
    m_lastError.clear();
    // A server that dropped the session leaves the connection closed, and a query on a closed
    // connection fails without any message of its own.
    const QSqlDatabase database = QSqlDatabase::database(m_connectionName, false);
    if (!database.isOpen()) {
        m_lastError =
            QStringLiteral("Forbindelsen til databasen er brutt. Koble fra og til igjen.");
        return false;
    }
    if (m_guard) {
        m_lastError = m_guard(database);
        if (!m_lastError.isEmpty())
            return false;
    }
    if (query.exec(rewriteDatabasePrefixes(strSql, m_prefixes)))
        return true;
    m_lastError = engineMessage(query.lastError());
    return false;
}

} // namespace KvorraLib
