/*
 * Names the SQLite files of a client and its years, tells whether a folder holds any client file,
 * and creates new database files with a given schema. createSqliteDatabase first claims the path
 * as a new empty file, then runs the schema statements in one transaction through runStatements.
 * If they fail, it removes the file again. clientSchemaStatements and yearSchemaStatements give
 * the statements for the two kinds of file.
 */
#include "login_storage.h"

#include "sql_connection.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace KvorraLib {

namespace {

bool runStatements(const QString &filePath, const QStringList &statements, QString &error)
{
    // Opens by plain path, not by URI, and with no prefix replacements; the statements name their
    // tables directly.
    SqlConnection connection(QStringLiteral("QSQLITE"), {});
    QSqlDatabase database = connection.database();
    database.setDatabaseName(filePath);
    if (!database.open()) {
        error = database.lastError().text();
        return false;
    }
    // All statements run in one transaction, so a failure rolls back every table created before
    // it.
    database.transaction();
    for (const QString &statement : statements) {
        QSqlQuery query(database);
        if (!query.exec(statement)) {
            error = query.lastError().text();
            database.rollback();
            return false;
        }
    }
    // A failed commit is reported like a failed statement, and the caller then removes the file.
    if (!database.commit()) {
        error = database.lastError().text();
        return false;
    }
    return true;
}

} // namespace

QString sqliteClientFileName(qint32 clientNumber)
{
    // Zero or negative numbers give an empty name; for example, 7 gives "client-7.sqlite".
    if (clientNumber <= 0)
        return {};
    return QStringLiteral("client-%1.sqlite").arg(clientNumber);
}

QString sqliteYearFileName(qint32 clientNumber, qint32 year)
{
    // For example, client 7 and year 2024 give "client-7-year-2024.sqlite"; a non-positive client
    // or year gives an empty name.
    if (clientNumber <= 0 || year <= 0)
        return {};
    return QStringLiteral("client-%1-year-%2.sqlite").arg(clientNumber).arg(year);
}

bool folderHoldsClientDatabase(const QString &folder)
{
    // The glob also matches year files such as "client-7-year-2024.sqlite" and names such as
    // "client-0.sqlite". The pattern keeps only client files with a positive number and no leading
    // zero.
    static const QRegularExpression clientFileName(QStringLiteral("^client-[1-9][0-9]*\\.sqlite$"));
    const QStringList candidates =
        QDir(folder).entryList({QStringLiteral("client-*.sqlite")}, QDir::Files);
    return std::any_of(candidates.begin(), candidates.end(),
                       [](const QString &name) { return clientFileName.match(name).hasMatch(); });
}

QStringList clientSchemaStatements()
{
    return {
        QStringLiteral("CREATE TABLE Payroll ("
                       " id INTEGER PRIMARY KEY,"
                       " SalaryType TEXT,"
                       " ActivitiesRef INTEGER,"
                       " Description TEXT)"),
    };
}

QStringList yearSchemaStatements()
{
    // Amounts are stored as whole cents in integers, and each transaction table has an index on
    // GridColRef.
    return {
        QStringLiteral("CREATE TABLE TransPayroll ("
                       " id INTEGER PRIMARY KEY,"
                       " GridColRef INTEGER NOT NULL,"
                       " EmployeeNo INTEGER NOT NULL,"
                       " TransDate TEXT NOT NULL,"
                       " AmountCents INTEGER NOT NULL)"),
        QStringLiteral("CREATE INDEX TransPayroll_GridColRef ON TransPayroll (GridColRef)"),
        QStringLiteral("CREATE TABLE TransInvoice ("
                       " id INTEGER PRIMARY KEY,"
                       " GridColRef INTEGER NOT NULL,"
                       " EmployeeNo INTEGER NOT NULL,"
                       " InvoiceNo INTEGER NOT NULL,"
                       " TransDate TEXT NOT NULL,"
                       " AmountCents INTEGER NOT NULL)"),
        QStringLiteral("CREATE INDEX TransInvoice_GridColRef ON TransInvoice (GridColRef)"),
    };
}

bool createSqliteDatabase(const QString &filePath, const QStringList &schemaStatements,
                          QString &error)
{
    QFile file(filePath);
    // NewOnly refuses an existing file in the same step that creates a new one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        error = QStringLiteral("Kan ikke opprette «%1»: %2")
                    .arg(QDir::toNativeSeparators(filePath), file.errorString());
        return false;
    }
    // The file is closed while empty, and SQLite opens an empty file as a new database.
    file.close();
    if (runStatements(filePath, schemaStatements, error))
        return true;
    // The partly built file is removed, so that a later attempt is not refused by NewOnly.
    QFile::remove(filePath);
    // The statement's own error text is wrapped with the path, for the user.
    error = QStringLiteral("Kan ikke lage tabellene i «%1»: %2")
                .arg(QDir::toNativeSeparators(filePath), error);
    return false;
}

} // namespace KvorraLib
