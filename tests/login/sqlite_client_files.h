// A client's SQLite files in a data folder, made through the component's schema and filled with
// rows: the one builder of sample clients on SQLite for the login and the dialog tests.
#pragma once

#include "login_storage.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

// Runs statements straight on one SQLite file, beside the component's own connection.
class SqliteFile
{
public:
    explicit SqliteFile(const QString &path)
        : m_name(QStringLiteral("fixture-%1").arg(quintptr(this)))
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        database.setDatabaseName(path);
        if (!database.open())
            QTest::qFail(qPrintable(database.lastError().text()), __FILE__, __LINE__);
    }
    ~SqliteFile()
    {
        QSqlDatabase::database(m_name).close();
        QSqlDatabase::removeDatabase(m_name);
    }

    void run(const QString &statement) const
    {
        QSqlQuery query(QSqlDatabase::database(m_name));
        if (!query.exec(statement))
            QTest::qFail(qPrintable(statement + ": " + query.lastError().text()), __FILE__,
                         __LINE__);
    }
    // The rows of a two-column query as "first:second", in the query's order.
    QStringList pairs(const QString &statement) const
    {
        QSqlQuery query(QSqlDatabase::database(m_name));
        if (!query.exec(statement))
            QTest::qFail(qPrintable(statement + ": " + query.lastError().text()), __FILE__,
                         __LINE__);
        QStringList rows;
        while (query.next())
            rows.append(query.value(0).toString() + u':' + query.value(1).toString());
        return rows;
    }

private:
    QString m_name;
};

class SqliteClientFiles
{
public:
    explicit SqliteClientFiles(const QString &folder) : m_folder(folder) {}

    QString clientFile(qint32 clientNumber) const
    {
        return QDir(m_folder).filePath(KvorraLib::sqliteClientFileName(clientNumber));
    }
    QString yearFile(qint32 clientNumber, qint32 year) const
    {
        return QDir(m_folder).filePath(KvorraLib::sqliteYearFileName(clientNumber, year));
    }

    // The client's database (table Payroll), filled with rows.
    void createClient(qint32 clientNumber, const QStringList &rows = {}) const
    {
        create(clientFile(clientNumber), KvorraLib::clientSchemaStatements(), rows);
    }
    // The client's year database (the transactions), filled with rows.
    void createYear(qint32 clientNumber, qint32 year, const QStringList &rows = {}) const
    {
        create(yearFile(clientNumber, year), KvorraLib::yearSchemaStatements(), rows);
    }

private:
    static void create(const QString &path, const QStringList &schema, const QStringList &rows)
    {
        QString error;
        if (!KvorraLib::createSqliteDatabase(path, schema, error))
            QTest::qFail(qPrintable(error), __FILE__, __LINE__);
        const SqliteFile file(path);
        for (const QString &row : rows)
            file.run(row);
    }

    QString m_folder;
};

// Puts a copy in place of the file at path, as a restored backup lands: same name and contents,
// another file.
inline bool replaceByCopy(const QString &path)
{
    const QString aside = path + QStringLiteral(".aside");
    return QFile::rename(path, aside) && QFile::copy(aside, path);
}
