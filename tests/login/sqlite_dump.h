// Every row of a client's SQLite files as text, to compare the data before and after.
#pragma once

#include "login_storage.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>

// Every row of every table of the client's and the year's file, as text.
inline QStringList dumpRows(const QString &folder, qint32 clientNumber, qint32 year)
{
    const QString connectionName = QStringLiteral("dump");
    QStringList rows;
    {
        QSqlDatabase database =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
        database.setDatabaseName(
            QDir(folder).filePath(KvorraLib::sqliteYearFileName(clientNumber, year)));
        database.open();
        QSqlQuery attach(database);
        attach.exec(QStringLiteral("ATTACH DATABASE '%1' AS client")
                        .arg(QDir(folder).filePath(KvorraLib::sqliteClientFileName(clientNumber))));
        for (const char *table : {"client.Payroll", "TransPayroll", "TransInvoice"}) {
            QSqlQuery query(QStringLiteral("SELECT * FROM %1 ORDER BY id").arg(table), database);
            while (query.next()) {
                QStringList values{QString::fromLatin1(table)};
                for (int column = 0; column < query.record().count(); ++column)
                    values << query.value(column).toString();
                rows << values.join(u'|');
            }
        }
    }
    QSqlDatabase::removeDatabase(connectionName);
    return rows;
}
