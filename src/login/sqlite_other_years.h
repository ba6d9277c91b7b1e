// The client's other years as SQLite files beside the login's own.
#pragma once

#include "other_years.h"

namespace KvorraLib {

// The years are those of the files "client-<client>-year-<year>.sqlite" in the data folder,
// named exactly as sqliteYearFileName names them; each is opened read only, with the client
// file attached read only as well. A year is held by a write transaction ("BEGIN IMMEDIATE") on
// its file alone, without the client file, whose write lock the login's own transaction has.
class SqliteOtherYears : public OtherYears
{
public:
    SqliteOtherYears(const QString &dataFolder, qint32 clientNumber, qint32 connectedYear)
        : m_dataFolder(dataFolder), m_clientNumber(clientNumber), m_connectedYear(connectedYear)
    {
    }

    qint32 connectedYear() const override { return m_connectedYear; }
    bool list(const QSqlDatabase &login, QList<qint32> &years, QString &error) const override;
    std::unique_ptr<Connection> open(const QSqlDatabase &login, qint32 year,
                                     QString &error) const override;
    std::unique_ptr<HeldYear> hold(const QSqlDatabase &login, qint32 year,
                                   const QStringList &yearTables, QString &error,
                                   bool &lockedOut) const override;

private:
    QString m_dataFolder;
    qint32 m_clientNumber = 0;
    qint32 m_connectedYear = 0;
};

} // namespace KvorraLib
