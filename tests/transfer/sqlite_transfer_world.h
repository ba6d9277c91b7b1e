// A client's SQLite files for the transfer command's tests, and what they hold afterwards as
// another program finds them: client 1001's settings, its year 2026 with transactions on the
// source 150 and on other settings, and its year 2025, which never refers to 150. Each file can be
// put in rollback-journal or WAL mode. The command runs through the real login component.
#pragma once

#include "../login/kvorra_fixture.h"
#include "journal_outcome.h"
#include "setting_lookup.h"
#include "transfer_command.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

namespace TransferWorld {

constexpr qint32 Client = 1001;
constexpr qint32 Year = 2026;
constexpr qint32 OtherYear = 2025;
constexpr qint32 Source = 150;
constexpr qint32 Target = 200;

// The journal mode of each file.
struct JournalModes
{
    bool yearWal = false;
    bool clientWal = false;
};

inline QString ModesName(const JournalModes &modes)
{
    return QStringLiteral("year %1, client %2")
        .arg(modes.yearWal ? QStringLiteral("WAL") : QStringLiteral("journal"),
             modes.clientWal ? QStringLiteral("WAL") : QStringLiteral("journal"));
}

inline QList<JournalModes> EveryModePair()
{
    return {{false, false}, {false, true}, {true, false}, {true, true}};
}

// What the files hold, read by connections of their own.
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

// The files of one client in a folder of their own, with the component's settings pointed there.
class Files
{
public:
    // `sourceRows` payroll transactions on the source (and a fifth of as many invoice ones), so
    // that a commit writes more than one page.
    explicit Files(const JournalModes &modes, int sourceRows = 400) : m_sourceRows(sourceRows)
    {
        KvorraFixture::setSetting(KvorraLib::KvorraSettings::dataFolderKey, folder());
        SqliteClientFiles files(folder());
        files.createClient(
            Client, {QStringLiteral("INSERT INTO Payroll (id, SalaryType, ActivitiesRef) VALUES"
                                    " (150, '120', NULL), (200, '130', NULL), (600, '610', 12)")});
        files.createYear(Client, Year, yearRows(true));
        files.createYear(Client, OtherYear, yearRows(false));
        setWal(files.clientFile(Client), modes.clientWal);
        setWal(files.yearFile(Client, Year), modes.yearWal);
        setWal(files.yearFile(Client, OtherYear), modes.yearWal);
    }

    // The files of original as they are now, copied to a folder of their own, with the
    // component's settings pointed there: a large world is made once and copied for each case.
    Files(const Files &original) : m_sourceRows(original.m_sourceRows)
    {
        KvorraFixture::setSetting(KvorraLib::KvorraSettings::dataFolderKey, folder());
        const QDir from(original.folder());
        for (const QString &file : from.entryList(QDir::Files)) {
            if (!QFile::copy(from.filePath(file), m_data.filePath(file)))
                QTest::qFail(qPrintable(QStringLiteral("cannot copy ") + file), __FILE__, __LINE__);
        }
    }
    Files &operator=(const Files &) = delete;

    QString folder() const { return m_data.path(); }
    QString journalFile() const { return m_data.filePath(QStringLiteral("journal.jsonl")); }

    FoundState found() const
    {
        FoundState state;
        SqliteClientFiles files(folder());
        const QString client = files.clientFile(Client);
        const QStringList settings =
            SqliteFile(client).pairs(QStringLiteral("SELECT id, 0 FROM Payroll"));
        state.deleted = !settings.contains(QStringLiteral("%1:0").arg(Source));
        for (const QString &file :
             {client, files.yearFile(Client, Year), files.yearFile(Client, OtherYear)}) {
            const QStringList integrity = SqliteFile(file).pairs(
                QStringLiteral("SELECT integrity_check, 0 FROM pragma_integrity_check"));
            if (integrity != QStringList{QStringLiteral("ok:0")})
                state.damage.append(file + QStringLiteral(": ") + integrity.join(u' '));
        }
        for (const qint32 year : {Year, OtherYear}) {
            const SqliteFile file(files.yearFile(Client, year));
            for (const char *table : {"TransPayroll", "TransInvoice"}) {
                const QStringList orphans = file.pairs(
                    QStringLiteral("SELECT id, GridColRef FROM %1 WHERE GridColRef NOT IN (%2)")
                        .arg(QLatin1String(table), settingIds(settings)));
                if (!orphans.isEmpty())
                    state.damage.append(
                        QStringLiteral("%1 %2: %3 rows refer to no setting (%4 ...)")
                            .arg(year)
                            .arg(QLatin1String(table))
                            .arg(orphans.size())
                            .arg(orphans.mid(0, 5).join(u' ')));
            }
        }
        const QStringList onTarget = sourceRowsOn(Target);
        const QStringList onSource = sourceRowsOn(Source);
        state.moved = onSource.isEmpty();
        if (!onSource.isEmpty() && !onTarget.isEmpty())
            state.damage.append(QStringLiteral("the source's rows are split: %1 on the source, %2 "
                                               "on the target")
                                    .arg(onSource.size())
                                    .arg(onTarget.size()));
        return state;
    }

    // The journal's entries, one JSON object per line, in order.
    QList<QJsonObject> journal() const
    {
        QFile file(journalFile());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QList<QJsonObject> entries;
        for (const QByteArray &line : file.readAll().split('\n')) {
            if (!line.isEmpty())
                entries.append(QJsonDocument::fromJson(line).object());
        }
        return entries;
    }

private:
    // Payroll ids 1 to sourceRows and invoice ids 1 to sourceRows / 5 are on the source in 2026;
    // some more rows are on the target and on 600 in both years.
    QStringList yearRows(bool withSource) const
    {
        QStringList rows;
        const auto insert = [&](const char *table, const char *columns, int from, int to,
                                int setting, const char *rest) {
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
        const int invoices = m_sourceRows / 5;
        insert("TransPayroll", payroll, 1, m_sourceRows, withSource ? Source : Target,
               "11, '2026-01-31', 250000");
        insert("TransPayroll", payroll, m_sourceRows + 1, m_sourceRows + 20, 600,
               "12, '2026-02-28', 1000");
        insert("TransInvoice", invoice, 1, invoices, withSource ? Source : Target,
               "11, 9001, '2026-01-31', 4000");
        insert("TransInvoice", invoice, invoices + 1, invoices + 10, 600,
               "12, 9002, '2026-02-28', 500");
        return rows;
    }

    static void setWal(const QString &file, bool wal)
    {
        SqliteFile(file).run(wal ? QStringLiteral("PRAGMA journal_mode = WAL")
                                 : QStringLiteral("PRAGMA journal_mode = DELETE"));
    }

    static QString settingIds(const QStringList &settings)
    {
        QStringList ids;
        for (const QString &pair : settings)
            ids.append(pair.section(u':', 0, 0));
        return ids.join(QStringLiteral(", "));
    }

    // The ids of 2026's transactions that were made on the source and are on `setting` now.
    QStringList sourceRowsOn(qint32 setting) const
    {
        const SqliteFile year(SqliteClientFiles(folder()).yearFile(Client, Year));
        return year.pairs(QStringLiteral("SELECT id, 'p' FROM TransPayroll WHERE id <= %1 AND "
                                         "GridColRef = %3 UNION ALL SELECT id, 'i' FROM "
                                         "TransInvoice WHERE id <= %2 AND GridColRef = %3")
                              .arg(m_sourceRows)
                              .arg(m_sourceRows / 5)
                              .arg(setting));
    }

    QTemporaryDir m_data;
    int m_sourceRows;
};

// How the outcome a transfer reports matches what the files hold: empty when it does, else why not.
inline QString ReportedAgainstFound(Journal::Outcome outcome, const TransferRequest &request,
                                    const FoundState &found)
{
    const auto says = [&](bool moved, bool deleted) {
        return found.moved == moved && found.deleted == deleted
                   ? QString()
                   : QStringLiteral("%1 reported, but the files hold: moved %2, deleted %3")
                         .arg(Journal::RecordedOutcome(outcome))
                         .arg(found.moved)
                         .arg(found.deleted);
    };
    switch (outcome) {
    case Journal::Outcome::Done:
        return says(request.move, request.deleteSource);
    case Journal::Outcome::RolledBack:
    case Journal::Outcome::Refused:
        return says(false, false);
    case Journal::Outcome::MovedSourceKept:
        return says(true, false);
    case Journal::Outcome::Unknown:
    case Journal::Outcome::Unfinished:
        break;
    }
    return QStringLiteral("the outcome was not read back: %1")
        .arg(Journal::RecordedOutcome(outcome));
}

// The start of what the user is told last after a failure, for each outcome: the log's line and
// the box's last paragraph.
inline QString OutcomeLineStart(Journal::Outcome outcome)
{
    switch (outcome) {
    case Journal::Outcome::Done:
        return QStringLiteral("Databasen viser likevel at overføringen er fullført.");
    case Journal::Outcome::RolledBack:
    case Journal::Outcome::Refused:
        return RolledBackText;
    case Journal::Outcome::MovedSourceKept:
        return QStringLiteral("Transaksjonene er flyttet til lønnsinnstilling 200, men "
                              "lønnsinnstilling 150 er ikke slettet.");
    case Journal::Outcome::Unknown:
    case Journal::Outcome::Unfinished:
        break;
    }
    return QStringLiteral("Det kunne ikke fastslås hva databasen nå holder");
}

// How what the command told differs from its outcome: empty when the log of a success ends with
// the end line, or the outcome's line ends the lines and the box of a failure; else why not. No
// other program changes these files, so an outcome is unknown only where the read after a failed
// commit failed too, and its line says so.
inline QString ToldAgainstOutcome(const TransferResult &result)
{
    if (!result.outcome)
        return QStringLiteral("no outcome was told");
    if (result.failure.isEmpty()) {
        if (*result.outcome != Journal::Outcome::Done)
            return QStringLiteral("%1 without a failure")
                .arg(Journal::RecordedOutcome(*result.outcome));
        return result.log.endsWith(QStringLiteral("Lønnsinnstilling må slettes manuelt."))
                   ? QString()
                   : QStringLiteral("the log of a success ends otherwise: ") + result.log;
    }
    if (!result.outcomeLine.startsWith(OutcomeLineStart(*result.outcome)) ||
        (*result.outcome == Journal::Outcome::Unknown &&
         !result.outcomeLine.contains(QStringLiteral("kunne ikke leses på nytt"))))
        return QStringLiteral("%1 told as: %2")
            .arg(Journal::RecordedOutcome(*result.outcome), result.outcomeLine);
    if (result.failureLines().last() != result.outcomeLine ||
        !result.failureBoxText().endsWith(result.outcomeLine))
        return QStringLiteral("the failure's lines or box do not end with: ") + result.outcomeLine;
    return QString();
}

// The journal's "ended" entry: its last entry when it is one, else an empty object.
inline QJsonObject EndedEntry(const QList<QJsonObject> &entries)
{
    if (entries.isEmpty() || entries.last()[u"entry"].toString() != QStringLiteral("ended"))
        return {};
    return entries.last();
}

// How the journal claims more than the files hold: empty when it begins with its "started" entry,
// holds a "moved" entry only where the files hold the move, and its "ended" entry, if it has one,
// records what the files hold, or "unknown" beside the failure of the read after the failed
// commit; else why not.
inline QString JournalAgainstFound(const QList<QJsonObject> &entries,
                                   const TransferRequest &request, const FoundState &found)
{
    if (entries.isEmpty() || entries.first()[u"entry"].toString() != QStringLiteral("started"))
        return QStringLiteral("the journal does not begin with a started entry");
    for (const QJsonObject &entry : entries) {
        if (entry[u"entry"].toString() == QStringLiteral("moved") && !found.moved)
            return QStringLiteral("the journal records a move the files do not hold");
    }
    const QJsonObject ended = EndedEntry(entries);
    if (ended.isEmpty())
        return QString();
    const Journal::Outcome outcome = Journal::OutcomeOfEnded(ended[u"outcome"].toString());
    if (outcome != Journal::Outcome::Unknown)
        return ReportedAgainstFound(outcome, request, found);
    return ended[u"readBack"][u"failure"].isString()
               ? QString()
               : QStringLiteral("the journal records an unknown outcome without a failed read");
}

// How a finished transfer's result and journal differ from what the files hold: empty when it told
// its outcome as ToldAgainstOutcome says, the journal claims no more than the files hold, its
// "ended" entry records that outcome or the result tells why it could not, and the files hold it;
// else why not. A transfer whose journal could not be started has sent nothing.
inline QString ResultAgainstFound(const TransferResult &result, const QList<QJsonObject> &entries,
                                  const TransferRequest &request, const FoundState &found)
{
    if (!result.outcome)
        return !result.failure.isEmpty() && entries.isEmpty() && !found.moved && !found.deleted
                   ? QString()
                   : QStringLiteral("no outcome, yet the journal or the files changed: ") +
                         result.failure;
    if (const QString told = ToldAgainstOutcome(result); !told.isEmpty())
        return told;
    if (const QString claimed = JournalAgainstFound(entries, request, found); !claimed.isEmpty())
        return claimed;
    const QJsonObject ended = EndedEntry(entries);
    if (ended.isEmpty() != !result.journalFailure.isEmpty())
        return QStringLiteral("the journal's ended entry does not agree with the journal's failure "
                              "told: ") +
               result.journalFailure;
    const QString outcome = Journal::RecordedOutcome(*result.outcome);
    if (!ended.isEmpty() && ended[u"outcome"].toString() != outcome)
        return QStringLiteral("the journal records %1, the command told %2")
            .arg(ended[u"outcome"].toString(), outcome);
    return *result.outcome == Journal::Outcome::Unknown
               ? QString()
               : ReportedAgainstFound(*result.outcome, request, found);
}

} // namespace TransferWorld

// The journal modes as a column of a test's table.
Q_DECLARE_METATYPE(TransferWorld::JournalModes)
