/*
 * Writes a sample into two new SQLite files, the client's and the year's, in a folder. writeSample
 * checks that neither file exists and creates both with the component's schemas. fillFiles then
 * runs fillFile on each, which adds a named connection, fills the file in one transaction and
 * removes the connection again. A failure after the check removes the files this call created.
 */
#include "sample_writer.h"

#include "login_storage.h"
#include "sample_rows.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>

#include <functional>

namespace SampleData {

namespace {

using Filler = std::function<bool(const QSqlDatabase &, QString &)>;

// Runs fill on filePath in one transaction.
bool fillFile(const QString &filePath, const Filler &fill, QString &error)
{
    // With this fixed name one file is open at a time; the connection is removed before the next
    // fillFile adds it again.
    const QString connectionName = QStringLiteral("sample_data");
    bool written = false;
    {
        // The handle lives in an inner block so that it is gone before removeDatabase, which
        // otherwise warns that the connection is still in use.
        QSqlDatabase database =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
        database.setDatabaseName(filePath);
        if (database.open() && database.transaction()) {
            if (!fill(database, error))
                database.rollback();
            else if (database.commit())
                written = true;
            else
                error = database.lastError().text();
        } else {
            error = database.lastError().text();
        }
    }
    QSqlDatabase::removeDatabase(connectionName);
    return written;
}

bool fillFiles(const QString &clientFile, const QString &yearFile, const Sample &sample,
               QString &error)
{
    // Settings go to the client file and transactions to the year file; the year file is filled
    // only after the client file succeeded.
    return fillFile(
               clientFile,
               [&](const QSqlDatabase &database, QString &failure) {
                   return insertSettings(database, QStringLiteral("Payroll"), sample.settings,
                                         failure);
               },
               error) &&
           fillFile(
               yearFile,
               [&](const QSqlDatabase &database, QString &failure) {
                   return insertPayroll(database, QStringLiteral("TransPayroll"), sample.payroll,
                                        failure) &&
                          insertInvoices(database, QStringLiteral("TransInvoice"), sample.invoices,
                                         failure);
               },
               error);
}

} // namespace

bool writeSample(const QString &folder, const SampleRequest &request, const Sample &sample,
                 QString &error)
{
    const QDir dir(folder);
    const QString clientFile = dir.filePath(KvorraLib::sqliteClientFileName(request.clientNumber));
    const QString yearFile =
        dir.filePath(KvorraLib::sqliteYearFileName(request.clientNumber, request.year));
    // Both files are checked before either is created, so the removals below do not delete a file
    // that was there before.
    for (const QString &file : {clientFile, yearFile}) {
        if (QFileInfo::exists(file)) {
            error = QStringLiteral("%1 already exists: it is left as it is.")
                        .arg(QDir::toNativeSeparators(file));
            return false;
        }
    }
    if (!KvorraLib::createSqliteDatabase(clientFile, KvorraLib::clientSchemaStatements(), error))
        return false;
    if (!KvorraLib::createSqliteDatabase(yearFile, KvorraLib::yearSchemaStatements(), error)) {
        // The year file could not be made, so the client file just created is removed.
        QFile::remove(clientFile);
        return false;
    }
    if (fillFiles(clientFile, yearFile, sample, error))
        return true;
    QFile::remove(clientFile);
    QFile::remove(yearFile);
    return false;
}

} // namespace SampleData
