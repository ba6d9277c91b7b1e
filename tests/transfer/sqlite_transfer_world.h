// The transfer tests' client (transfer_world.h) as SQLite files, and what they hold afterwards as
// another program finds them. Each file can be put in rollback-journal or WAL mode. The command
// runs through the real login component.
#pragma once

#include "../login/kvorra_fixture.h"
#include "transfer_checks.h"
#include "transfer_world.h"

#include <QTemporaryDir>

namespace TransferWorld {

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
        files.createClient(Client, ClientRows());
        files.createYear(Client, Year, YearRows(m_sourceRows, true));
        files.createYear(Client, OtherYear, YearRows(m_sourceRows, false));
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

    // What the files hold, read by connections of their own; each file's integrity too.
    FoundState found() const
    {
        const SqliteClientFiles files(folder());
        const QString client = files.clientFile(Client);
        QStringList damage;
        for (const QString &file :
             {client, files.yearFile(Client, Year), files.yearFile(Client, OtherYear)}) {
            const QStringList integrity = SqliteFile(file).pairs(
                QStringLiteral("SELECT integrity_check, 0 FROM pragma_integrity_check"));
            if (integrity != QStringList{QStringLiteral("ok:0")})
                damage.append(file + QStringLiteral(": ") + integrity.join(u' '));
        }
        const auto pairs = [&](qint32 year, const QString &statement) {
            return SqliteFile(year == 0 ? client : files.yearFile(Client, year)).pairs(statement);
        };
        return FindState(pairs, m_sourceRows, damage);
    }

    // The journal's entries, one JSON object per line, in order.
    QList<QJsonObject> journal() const { return JournalEntries(journalFile()); }

private:
    static void setWal(const QString &file, bool wal)
    {
        SqliteFile(file).run(wal ? QStringLiteral("PRAGMA journal_mode = WAL")
                                 : QStringLiteral("PRAGMA journal_mode = DELETE"));
    }

    QTemporaryDir m_data;
    int m_sourceRows;
};

} // namespace TransferWorld

// The journal modes as a column of a test's table.
Q_DECLARE_METATYPE(TransferWorld::JournalModes)
