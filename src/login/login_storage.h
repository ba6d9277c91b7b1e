// How the login component keeps a client's data: the database prefixes in statements and what
// stands in their place, the SQLite files and their schema. Internal to the component, and to
// the tools and tests that create or inspect its databases.
#pragma once

#include <QString>
#include <QStringList>

namespace KvorraLib {

// ---------------------------------------------------------------------------------------------
// Resolving the database prefixes

// What stands in a statement's place of each prefix, dots included: for SQLite "client." and
// "main.", for PostgreSQL e.g. "\"client_1001\"." and "\"client_1001_2026\".", for SQL Server
// e.g. "[Lonn_1001].." and "[Lonn_1001_2026]..".
struct PrefixReplacements
{
    QString client;     // replaces "t..", the client's database
    QString clientYear; // replaces "ty..", the client's year database
};

// strSql with "t.." and "ty.." replaced where they stand as a table prefix: not part of a
// longer name and followed by a name, outside single-quoted strings, "double-quoted",
// [bracketed] and `backquoted` identifiers and comments. Either prefix in any case. Everything
// else passes unchanged.
QString rewriteDatabasePrefixes(const QString &strSql, const PrefixReplacements &replacements);

// ---------------------------------------------------------------------------------------------
// SQLite database files and their schema

// "client-<clientNumber>.sqlite": the client's database, holding table Payroll. Empty for a
// number of 0 or less.
QString sqliteClientFileName(qint32 clientNumber);
// "client-<clientNumber>-year-<year>.sqlite": the client's year database, holding tables
// TransPayroll and TransInvoice. Empty for a number of 0 or less.
QString sqliteYearFileName(qint32 clientNumber, qint32 year);
// Whether folder holds the database of any client.
bool folderHoldsClientDatabase(const QString &folder);

// The statements that create the tables and indexes of a client's database and of a client's
// year database. Money is an integer count of cents, dates are ISO texts (yyyy-MM-dd).
QStringList clientSchemaStatements();
QStringList yearSchemaStatements();

// Creates the SQLite database filePath with schemaStatements. Refuses a file that already
// exists; leaves no file behind when it fails. False with the reason in error.
bool createSqliteDatabase(const QString &filePath, const QStringList &schemaStatements,
                          QString &error);

} // namespace KvorraLib
