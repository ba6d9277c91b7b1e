// The client whose setting the transfer command's tests move, whatever holds its databases (SQLite
// files in sqlite_transfer_world.h, a PostgreSQL server in pg_transfer_world.h): client 1001's
// settings, its year 2026 with transactions on the source 150 and on other settings, and its year
// 2025, which never refers to 150. And what the databases hold afterwards, read as another program
// reads them.
#pragma once

#include "setting_lookup.h"
#include "transfer_command.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <functional>

namespace TransferWorld {

constexpr qint32 Client = 1001;
constexpr qint32 Year = 2026;
constexpr qint32 OtherYear = 2025;
constexpr qint32 Source = 150;
constexpr qint32 Target = 200;

// What the databases hold, read by connections of their own.
struct FoundState
{
    // What no transfer may ever leave: a damaged file, a transaction that refers to no setting,
    // the source's transactions split between source and target. Empty when there is none.
    QStringList damage;
    // The source's transactions of 2026 are all on the target.
    bool moved = false;
    // The source setting is gone.
    bool deleted = false;
};

// A transfer of the source to the target on connection, both described as the dialog describes
// them now; false with the reason in error when a lookup failed.
inline bool SourceToTarget(KvorraLib::Connection &connection, bool deleteSource,
                           const QString &journalFile, TransferRequest &request, QString &error)
{
    request.clientNumber = Client;
    request.year = Year;
    request.from = {Source, QStringLiteral("Lønnsart 120 (Klient/system)")};
    request.to = {Target, QStringLiteral("Lønnsart 130 (Klient/system)")};
    request.move = true;
    request.deleteSource = deleteSource;
    request.journalFile = journalFile;
    return DescribeSetting(*connection.db(), Source, &request.fromDescription, &error) &&
           DescribeSetting(*connection.db(), Target, &request.toDescription, &error);
}

// What a child program's transfer asked for, as far as its outcome tells: the move, with or without
// the delete.
inline TransferRequest MoveRequest(bool deleteSource)
{
    TransferRequest request;
    request.move = true;
    request.deleteSource = deleteSource;
    return request;
}

// The client's settings: the source, the target and one more.
inline QStringList ClientRows()
{
    return {QStringLiteral("INSERT INTO Payroll (id, SalaryType, ActivitiesRef) VALUES"
                           " (150, '120', NULL), (200, '130', NULL), (600, '610', 12)")};
}

// A year's transactions: payroll ids 1 to sourceRows and invoice ids 1 to sourceRows / 5 on the
// source (on the target in a year withoutSource), and some more on 600.
inline QStringList YearRows(int sourceRows, bool withSource)
{
    QStringList rows;
    const auto insert = [&](const char *table, const char *columns, int from, int to, int setting,
                            const char *rest) {
        QStringList values;
        for (int id = from; id <= to; ++id)
            values.append(
                QStringLiteral("(%1, %2, %3)").arg(id).arg(setting).arg(QLatin1String(rest)));
        rows.append(QStringLiteral("INSERT INTO %1 (id, GridColRef, %2) VALUES %3")
                        .arg(QLatin1String(table), QLatin1String(columns),
                             values.join(QStringLiteral(", "))));
    };
    const char *payroll = "EmployeeNo, TransDate, AmountCents";
    const char *invoice = "EmployeeNo, InvoiceNo, TransDate, AmountCents";
    const int invoices = sourceRows / 5;
    insert("TransPayroll", payroll, 1, sourceRows, withSource ? Source : Target,
           "11, '2026-01-31', 250000");
    insert("TransPayroll", payroll, sourceRows + 1, sourceRows + 20, 600, "12, '2026-02-28', 1000");
    insert("TransInvoice", invoice, 1, invoices, withSource ? Source : Target,
           "11, 9001, '2026-01-31', 4000");
    insert("TransInvoice", invoice, invoices + 1, invoices + 10, 600,
           "12, 9002, '2026-02-28', 500");
    return rows;
}

// Runs a query of two columns on the client's database (year 0) or on a year's; its rows as
// "first:second".
using PairsIn = std::function<QStringList(qint32 year, const QString &statement)>;

// What the databases of a client made with sourceRows hold: the settings, every transaction of
// both years, and where the source's transactions are. `damage` is what the caller found already.
inline FoundState FindState(const PairsIn &pairs, int sourceRows, QStringList damage = {})
{
    FoundState state;
    state.damage = std::move(damage);
    const QStringList settings = pairs(0, QStringLiteral("SELECT id, 0 FROM Payroll"));
    state.deleted = !settings.contains(QStringLiteral("%1:0").arg(Source));
    QStringList ids;
    for (const QString &pair : settings)
        ids.append(pair.section(u':', 0, 0));
    for (const qint32 year : {Year, OtherYear}) {
        for (const char *table : {"TransPayroll", "TransInvoice"}) {
            const QStringList orphans =
                pairs(year, QStringLiteral("SELECT id, GridColRef FROM %1 WHERE GridColRef NOT IN "
                                           "(%2) ORDER BY id")
                                .arg(QLatin1String(table), ids.join(QStringLiteral(", "))));
            if (!orphans.isEmpty())
                state.damage.append(QStringLiteral("%1 %2: %3 rows refer to no setting (%4 ...)")
                                        .arg(year)
                                        .arg(QLatin1String(table))
                                        .arg(orphans.size())
                                        .arg(orphans.mid(0, 5).join(u' ')));
        }
    }
    // The ids of 2026's transactions that were made on the source and are on `setting` now.
    const auto sourceRowsOn = [&](qint32 setting) {
        return pairs(Year, QStringLiteral("SELECT id, 'p' FROM TransPayroll WHERE id <= %1 AND "
                                          "GridColRef = %3 UNION ALL SELECT id, 'i' FROM "
                                          "TransInvoice WHERE id <= %2 AND GridColRef = %3")
                               .arg(sourceRows)
                               .arg(sourceRows / 5)
                               .arg(setting));
    };
    const QStringList onTarget = sourceRowsOn(Target);
    const QStringList onSource = sourceRowsOn(Source);
    state.moved = onSource.isEmpty();
    if (!onSource.isEmpty() && !onTarget.isEmpty())
        state.damage.append(
            QStringLiteral("the source's rows are split: %1 on the source, %2 on the target")
                .arg(onSource.size())
                .arg(onTarget.size()));
    return state;
}

// The journal's entries, one JSON object per line, in order.
inline QList<QJsonObject> JournalEntries(const QString &journalFile)
{
    QFile file(journalFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<QJsonObject> entries;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (!line.isEmpty())
            entries.append(QJsonDocument::fromJson(line).object());
    }
    return entries;
}

} // namespace TransferWorld
