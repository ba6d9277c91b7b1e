#include "postgres_schema.h"

#include "server_dialect.h"

#include <QSqlError>
#include <QSqlQuery>

namespace KvorraLib {

bool createPostgresSchema(const QSqlDatabase &database, const QString &schema,
                          const QStringList &schemaStatements, QString &error)
{
    const QString name = PostgresDialect::quoted(schema);
    // The tables are created in the new schema by naming it first in the search path, for this
    // transaction only.
    const QStringList statements =
        QStringList{QStringLiteral("CREATE SCHEMA %1").arg(name),
                    QStringLiteral("SET LOCAL search_path TO %1").arg(name)} +
        schemaStatements;
    for (const QString &statement : statements) {
        QSqlQuery query(database);
        if (!query.exec(statement)) {
            error = QStringLiteral("Kan ikke lage skjemaet «%1»: %2")
                        .arg(schema, query.lastError().text());
            return false;
        }
    }
    return true;
}

} // namespace KvorraLib
