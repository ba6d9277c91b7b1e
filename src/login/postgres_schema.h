// Creating a client's schemas on a PostgreSQL server.
#pragma once

#include <QSqlDatabase>
#include <QStringList>

namespace KvorraLib {

// Creates the schema `schema` on the open PostgreSQL connection database and runs
// schemaStatements (those of clientSchemaStatements() or yearSchemaStatements()) in it. Meant to
// run inside the caller's transaction, so that a failure leaves nothing behind once the caller
// rolls back. Refuses a schema that exists. False with the reason in error.
bool createPostgresSchema(const QSqlDatabase &database, const QString &schema,
                          const QStringList &schemaStatements, QString &error);

} // namespace KvorraLib
