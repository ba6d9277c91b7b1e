// Runs the sample data program as a site runs it, and reads back what it wrote to SQLite files.
#pragma once

#include "login.h"

#include <QDir>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>

struct Run
{
    int exitCode = -1;
    QString output;
};

// Runs the sample data program with its settings store and data location in `home`, and the
// environment changed by `environmentChanges`.
inline Run runSampleData(const QStringList &arguments, const QString &home,
                         const QMap<QString, QString> &environmentChanges = {})
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    for (auto change = environmentChanges.begin(); change != environmentChanges.end(); ++change)
        environment.insert(change.key(), change.value());
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral(SAMPLE_DATA_PROGRAM), arguments);
    if (!process.waitForFinished(120'000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    return {process.exitCode(), QString::fromUtf8(process.readAll())};
}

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
