#include "sample_writer.h"

#include "login.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <functional>

namespace SampleData {

namespace {

using RowWriter = std::function<bool(QSqlQuery &)>;

QVariant nullable(const std::optional<qint32> &value)
{
    return value ? QVariant(*value) : QVariant();
}

// Runs writeRows on one prepared INSERT in one transaction on filePath.
bool insertRows(const QString &filePath, const QString &insert, const RowWriter &writeRows,
                QString &error)
{
    const QString connectionName = QStringLiteral("sample_data");
    bool written = false;
    {
        QSqlDatabase database =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
        database.setDatabaseName(filePath);
        if (database.open() && database.transaction()) {
            QSqlQuery query(database);
            if (!query.prepare(insert) || !writeRows(query)) {
                error = query.lastError().text();
                database.rollback();
            } else if (database.commit()) {
                written = true;
            } else {
                error = database.lastError().text();
            }
        } else {
            error = database.lastError().text();
        }
    }
    QSqlDatabase::removeDatabase(connectionName);
    return written;
}

bool writeSettings(QSqlQuery &query, const QList<PayrollSetting> &settings)
{
    for (const PayrollSetting &setting : settings) {
        query.addBindValue(setting.id);
        query.addBindValue(setting.salaryType);
        query.addBindValue(nullable(setting.activitiesRef));
        query.addBindValue(setting.description);
        if (!query.exec())
            return false;
    }
    return true;
}

bool writeTransactions(QSqlQuery &query, const QList<Transaction> &transactions, bool isInvoice)
{
    for (const Transaction &transaction : transactions) {
        query.addBindValue(transaction.id);
        query.addBindValue(transaction.gridColRef);
        query.addBindValue(transaction.employeeNo);
        if (isInvoice)
            query.addBindValue(transaction.invoiceNo);
        query.addBindValue(transaction.date.toString(Qt::ISODate));
        query.addBindValue(transaction.amountCents);
        if (!query.exec())
            return false;
    }
    return true;
}

bool fillFiles(const QString &clientFile, const QString &yearFile, const Sample &sample,
               QString &error)
{
    return insertRows(
               clientFile, QStringLiteral("INSERT INTO Payroll VALUES (?, ?, ?, ?)"),
               [&](QSqlQuery &query) { return writeSettings(query, sample.settings); }, error) &&
           insertRows(
               yearFile, QStringLiteral("INSERT INTO TransPayroll VALUES (?, ?, ?, ?, ?)"),
               [&](QSqlQuery &query) { return writeTransactions(query, sample.payroll, false); },
               error) &&
           insertRows(
               yearFile, QStringLiteral("INSERT INTO TransInvoice VALUES (?, ?, ?, ?, ?, ?)"),
               [&](QSqlQuery &query) { return writeTransactions(query, sample.invoices, true); },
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
