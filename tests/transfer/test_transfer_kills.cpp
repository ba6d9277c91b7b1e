// The transfer command on SQLite files killed outright (SIGKILL) at random moments of its commits,
// for each pair of journal modes of the year and the client file, mostly moving with the delete.
// The world is large enough that the move's commit writes hundreds of pages; an unkilled run of
// each pair first times each commit, from the child's "step commit" to the line that follows it,
// and each seeded row kills the child at a random delay after its first or its second "step
// commit", across that time and a little past it. Afterwards, read by connections of their own: no
// file is damaged, no transaction refers to a setting that does not exist, the source's
// transactions are all on one setting, a commit the child went on from is in the files, and the
// journal claims no more than the files hold. The cleanup tells where the kills landed.
#include "child_process.h"
#include "sqlite_transfer_world.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>

#include <thread>

using TransferWorld::JournalModes;

namespace {

// The move's commit writes some 240 pages, fewer than SQLite's page cache holds by default, so
// that no page reaches the year file or its log before the commit.
constexpr int SourceRows = 20000;
constexpr int KillsWithDelete = 24;
constexpr int KillsWithoutDelete = 4;
// The delay after "step commit" goes up to this multiple of the commit's time, so that some kills
// land after it.
constexpr double LatestKill = 1.2;
constexpr int ChildWaitMs = 60000;

// Where a kill landed against the commit it aimed at.
enum class Landing {
    // The commit had not written to its database file yet.
    Before,
    // The commit had written to its database file, and the child had not gone on from it; the
    // files then hold it or not.
    InsideUndone,
    InsideDone,
    // The child had gone on from the commit.
    After,
};
constexpr const char *LandingNames[] = {"before", "inside (rolled back)", "inside (committed)",
                                        "after"};

// The change counter in a database file's header, which a commit in rollback-journal mode writes
// on page 1, the first page it writes.
QByteArray ChangeCounter(const QString &file)
{
    QFile database(file);
    if (!database.open(QIODevice::ReadOnly) || !database.seek(24))
        return {};
    return database.read(4);
}

// Whether a commit had begun to write its database file, read from what the kill left before
// SQLite opens it again: frames in its log in WAL mode (the world's logs hold none before the
// commit), else its change counter no longer that of the unchanged copy.
bool CommitBegan(const QString &file, const QString &unchanged, bool wal)
{
    if (wal)
        return QFileInfo(file + QStringLiteral("-wal")).size() > 0;
    return ChangeCounter(file) != ChangeCounter(unchanged);
}

// A child transfer on a world's files, telling each step as it begins.
class ChildTransfer
{
public:
    ChildTransfer(const TransferWorld::Files &files, bool deleteSource)
    {
        m_process.start(QStringLiteral(FAULTED_TRANSFER_PROGRAM),
                        {files.folder(), files.journalFile(),
                         deleteSource ? QStringLiteral("move-delete") : QStringLiteral("move")});
    }
    ~ChildTransfer()
    {
        m_process.kill();
        m_process.waitForFinished(ChildWaitMs);
    }

    // The next line the child tells; empty once it has ended.
    QByteArray nextLine() { return readChildLine(m_process, ChildWaitMs); }

    // Reads until the child has told the nth "step commit" (from 1); false when it ended first.
    bool reachCommit(int nth)
    {
        for (int seen = 0; seen < nth;) {
            const QByteArray line = nextLine();
            if (line.isEmpty() || line == "ended")
                return false;
            if (line == "step commit")
                ++seen;
        }
        return true;
    }

    // Kills the child and gives what it had told since; false when it did not end.
    bool kill(QByteArray *toldSince)
    {
        m_process.kill();
        if (!m_process.waitForFinished(ChildWaitMs))
            return false;
        *toldSince = m_process.readAllStandardOutput();
        return true;
    }

    QString errors() { return QString::fromLocal8Bit(m_process.readAllStandardError()); }

private:
    QProcess m_process;
};

} // namespace

class TestTransferKills : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_settings.isValid());
        KvorraFixture::isolateSettingsStore(m_settings);
        for (const JournalModes &modes : TransferWorld::EveryModePair()) {
            m_worlds[ModesName(modes)] = std::make_unique<TransferWorld::Files>(modes, SourceRows);
            const QList<qint64> commits = timeCommits(modes);
            QVERIFY2(!commits.isEmpty(), qPrintable(ModesName(modes)));
            m_commitNs[ModesName(modes)] = commits;
            QStringList times;
            for (const qint64 ns : commits)
                times.append(QString::number(ns / 1e6, 'f', 1));
            qInfo("%s: the commits take %s ms", qPrintable(ModesName(modes)),
                  qPrintable(times.join(QStringLiteral(", "))));
        }
    }

    void cleanupTestCase()
    {
        for (auto tally = m_landings.cbegin(); tally != m_landings.cend(); ++tally) {
            const QList<int> &counts = tally.value();
            QStringList landed;
            for (int landing = 0; landing < counts.size(); ++landing)
                landed.append(QStringLiteral("%1 %2")
                                  .arg(counts[landing])
                                  .arg(QLatin1String(LandingNames[landing])));
            qInfo("%s: %s", qPrintable(tally.key()), qPrintable(landed.join(QStringLiteral(", "))));
        }
    }

    void killedInACommit_data()
    {
        QTest::addColumn<QVariant>("modes");
        QTest::addColumn<bool>("deleteSource");
        QTest::addColumn<int>("seed");
        int seed = 0;
        for (const JournalModes &modes : TransferWorld::EveryModePair()) {
            for (const bool deleteSource : {true, false}) {
                const int kills = deleteSource ? KillsWithDelete : KillsWithoutDelete;
                for (int kill = 0; kill < kills; ++kill) {
                    ++seed;
                    QTest::addRow("%s, %s, seed %d", qPrintable(ModesName(modes)),
                                  deleteSource ? "move and delete" : "move", seed)
                        << QVariant::fromValue(modes) << deleteSource << seed;
                }
            }
        }
    }
    void killedInACommit()
    {
        QFETCH(QVariant, modes);
        QFETCH(bool, deleteSource);
        QFETCH(int, seed);
        const JournalModes journalModes = modes.value<JournalModes>();
        QRandomGenerator random(seed);
        const QList<qint64> commits = m_commitNs.value(ModesName(journalModes));
        const int commit = deleteSource ? 1 + int(random.bounded(int(commits.size()))) : 1;
        const qint64 commitNs = commits.value(commit - 1);
        const auto delay = std::chrono::nanoseconds(qint64(random.bounded(LatestKill) * commitNs));

        const TransferWorld::Files &world = *m_worlds.at(ModesName(journalModes));
        const TransferWorld::Files files(world);
        ChildTransfer child(files, deleteSource);
        QVERIFY2(child.reachCommit(commit), qPrintable(child.errors()));
        std::this_thread::sleep_for(delay);
        QByteArray toldSince;
        QVERIFY(child.kill(&toldSince));
        const SqliteClientFiles now(files.folder());
        const SqliteClientFiles before(world.folder());
        const bool began =
            commit == 1
                ? CommitBegan(now.yearFile(TransferWorld::Client, TransferWorld::Year),
                              before.yearFile(TransferWorld::Client, TransferWorld::Year),
                              journalModes.yearWal)
                : CommitBegan(now.clientFile(TransferWorld::Client),
                              before.clientFile(TransferWorld::Client), journalModes.clientWal);

        const TransferWorld::FoundState found = files.found();
        QVERIFY2(found.damage.isEmpty(), qPrintable(found.damage.join(u'\n')));
        // What the child went on from was committed for good.
        const bool wentOn = !toldSince.isEmpty();
        const bool inFiles = commit == 1 ? found.moved : found.deleted;
        QVERIFY2(inFiles || !wentOn, qPrintable("the child went on from a commit the files do not "
                                                "hold: " +
                                                toldSince));
        const QList<QJsonObject> entries = files.journal();
        QVERIFY2(!toldSince.contains("ended") || !TransferWorld::EndedEntry(entries).isEmpty(),
                 "the child ended without the journal's ended entry");
        const QString claimed = TransferWorld::JournalAgainstFound(
            entries, TransferWorld::MoveRequest(deleteSource), found);
        QVERIFY2(claimed.isEmpty(), qPrintable(claimed));
        const Landing landing = wentOn    ? Landing::After
                                : !began  ? Landing::Before
                                : inFiles ? Landing::InsideDone
                                          : Landing::InsideUndone;
        tally(journalModes, deleteSource, commit, landing);
    }

private:
    // An unkilled transfer with the delete: how long each of its commits takes, from the child's
    // "step commit" to its next line, in nanoseconds.
    QList<qint64> timeCommits(const JournalModes &modes) const
    {
        const TransferWorld::Files files(*m_worlds.at(ModesName(modes)));
        ChildTransfer child(files, true);
        QList<qint64> commits;
        QElapsedTimer clock;
        for (QByteArray line = child.nextLine(); !line.isEmpty() && line != "ended";) {
            const bool commitStarts = line == "step commit";
            clock.start();
            line = child.nextLine();
            if (commitStarts)
                commits.append(clock.nsecsElapsed());
        }
        const TransferWorld::FoundState found = files.found();
        if (!found.moved || !found.deleted)
            QTest::qFail(qPrintable(QStringLiteral("the unkilled transfer did not end done: ") +
                                    child.errors()),
                         __FILE__, __LINE__);
        return commits;
    }

    void tally(const JournalModes &modes, bool deleteSource, int commit, Landing landing)
    {
        const QString key =
            QStringLiteral("%1, %2, commit %3")
                .arg(ModesName(modes),
                     deleteSource ? QStringLiteral("move and delete") : QStringLiteral("move"))
                .arg(commit);
        QList<int> &counts = m_landings[key];
        counts.resize(std::size(LandingNames));
        ++counts[int(landing)];
    }

    QTemporaryDir m_settings;
    // Each pair's world as made, copied for each run.
    std::map<QString, std::unique_ptr<TransferWorld::Files>> m_worlds;
    QMap<QString, QList<qint64>> m_commitNs;
    QMap<QString, QList<int>> m_landings;
};

QTEST_GUILESS_MAIN(TestTransferKills)
#include "test_transfer_kills.moc"
