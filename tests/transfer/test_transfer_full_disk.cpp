// The transfer command with the delete on a real disk that is nearly full, for each pair of journal
// modes of the year and the client file: a small tmpfs that a child program (full_disk_transfer)
// mounts in a mount namespace of its own, fills until a chosen number of blocks stay free, and
// runs the transfer on. The space the transfer needs is measured for each pair first, by halving:
// the fewest free blocks with which its move commits, and with which the whole of it does. The
// levels run from none to twice the whole's need, some short of the move's and some between the
// two, and at one the journal is on the disk too. The parent opens the copies the child made of
// the disk's files as another program would (SQLite recovers what a commit left): no file is
// damaged, no transaction refers to a setting that does not exist, the source's transactions are
// all on one setting, and what the command told and its journal claim is what the files hold.
#include "sqlite_transfer_world.h"

#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <functional>
#include <limits>

#include <unistd.h>

using TransferWorld::JournalModes;

namespace {

// A year file of some 40 pages, so that the move's commit writes more than a block or two.
constexpr int SourceRows = 4000;
constexpr int ChildWaitMs = 60000;
// The child's exit code when the disk cannot be mounted.
constexpr int CannotMount = 77;

// What one run of the child told: the transfer's result, the disk's block and the bytes free
// before the transfer; or why it told nothing.
struct DiskRun
{
    QString error;
    bool mountRefused = false;
    TransferResult result;
    qint64 block = 0;
    qint64 free = 0;
};

// The free blocks the transfer needs: with fewer than `move` its move does not commit, with fewer
// than `all` its delete does not.
struct Needs
{
    qint64 block = 0;
    qint64 move = 0;
    qint64 all = 0;
};

struct Level
{
    const char *name;
    qint64 blocks;
    bool journalOnDisk = false;
};

// From nothing free to plenty, some levels short of the move's need and some between it and the
// whole's; a level that repeats another is left out.
QList<Level> Levels(const Needs &needs)
{
    const qint64 move = needs.move;
    const qint64 all = needs.all;
    const QList<Level> wanted = {
        {"nothing", 0},
        {"a third of the move's need", move / 3},
        {"two thirds of the move's need", 2 * move / 3},
        {"the move's need less a block", move - 1},
        {"the move's need", move},
        {"the move's need and a block", move + 1},
        {"halfway from the move's need to the whole's", (move + all) / 2},
        {"the whole's need less a block", all - 1},
        {"the whole's need", all},
        {"the whole's need", all, true},
        {"twice the whole's need", 2 * all},
    };
    QList<Level> levels;
    for (const Level &level : wanted) {
        const bool repeats = std::any_of(levels.cbegin(), levels.cend(), [&](const Level &kept) {
            return kept.blocks == level.blocks && kept.journalOnDisk == level.journalOnDisk;
        });
        if (level.blocks >= 0 && !repeats)
            levels.append(level);
    }
    return levels;
}

// unshare with the arguments that give a child a mount namespace of its own: the user mapped to
// root, or, for root where user namespaces are refused, as it is. Empty, with why in refusal,
// where neither works.
QStringList UnshareCommand(QString &refusal)
{
    const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
    if (unshare.isEmpty()) {
        refusal = QStringLiteral("no unshare program (util-linux)");
        return {};
    }
    QList<QStringList> ways = {{QStringLiteral("--mount"), QStringLiteral("--map-root-user")}};
    if (geteuid() == 0)
        ways.append({QStringLiteral("--mount")});
    for (const QStringList &way : std::as_const(ways)) {
        QProcess probe;
        probe.start(unshare, way + QStringList{QStringLiteral("true")});
        if (probe.waitForFinished(ChildWaitMs) && probe.exitStatus() == QProcess::NormalExit &&
            probe.exitCode() == 0)
            return QStringList{unshare} + way;
        refusal = QStringLiteral("unshare %1 refused: %2")
                      .arg(way.join(u' '),
                           QString::fromLocal8Bit(probe.readAllStandardError()).trimmed());
    }
    return {};
}

TransferResult ResultTold(const QJsonObject &told)
{
    TransferResult result;
    if (told[u"outcome"].isString())
        result.outcome = Journal::OutcomeOfEnded(told[u"outcome"].toString());
    result.outcomeLine = told[u"outcomeLine"].toString();
    result.log = told[u"log"].toString();
    result.failure = told[u"failure"].toString();
    result.journalFailure = told[u"journalFailure"].toString();
    return result;
}

// How a level's transfer ended, and the step that failed as its journal tells.
QString Stop(qint64 blocks, bool journalOnDisk, const TransferResult &result,
             const QJsonObject &ended)
{
    const QString outcome =
        result.outcome ? Journal::RecordedOutcome(*result.outcome) : QStringLiteral("nothing sent");
    const QJsonValue failedStep = ended[u"failedStep"];
    return QStringLiteral("%1 blocks%2: %3%4")
        .arg(blocks)
        .arg(journalOnDisk ? QStringLiteral(" and the journal") : QString(), outcome,
             failedStep.isString() ? QStringLiteral(" at ") + failedStep.toString() : QString());
}

} // namespace

class TestTransferFullDisk : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_settings.isValid());
        KvorraFixture::isolateSettingsStore(m_settings);
        QString refusal;
        m_unshare = UnshareCommand(refusal);
        if (m_unshare.isEmpty())
            QSKIP(qPrintable(refusal));
        for (const JournalModes &modes : TransferWorld::EveryModePair()) {
            const QString pair = ModesName(modes);
            m_worlds[pair] = std::make_unique<TransferWorld::Files>(modes, SourceRows);
            const DiskRun plenty = probe(pair, plentyOfBytes(pair));
            if (plenty.mountRefused)
                QSKIP(qPrintable(plenty.error));
            QVERIFY2(plenty.error.isEmpty(), qPrintable(plenty.error));
            QVERIFY2(plenty.result.outcome == Journal::Outcome::Done,
                     qPrintable(plenty.result.failure));
            m_needs[pair] = measureNeeds(pair, plenty.block);
            QVERIFY(!QTest::currentTestFailed());
            const Needs &needs = m_needs[pair];
            qInfo("%s: the move commits with %lld free blocks of %lld bytes, the whole with %lld",
                  qPrintable(pair), needs.move, needs.block, needs.all);
        }
    }

    void cleanupTestCase()
    {
        for (auto stops = m_stops.cbegin(); stops != m_stops.cend(); ++stops)
            qInfo("%s", qPrintable(stops.key() + QStringLiteral(": ") +
                                   stops.value().join(QStringLiteral("; "))));
    }

    void nearlyFullDisk_data()
    {
        QTest::addColumn<QVariant>("modes");
        QTest::addColumn<qint64>("freeBytes");
        QTest::addColumn<bool>("journalOnDisk");
        for (const JournalModes &modes : TransferWorld::EveryModePair()) {
            const Needs needs = m_needs.value(ModesName(modes));
            for (const Level &level : Levels(needs))
                QTest::addRow("%s, %s free (%lld bytes)%s", qPrintable(ModesName(modes)),
                              level.name, level.blocks * needs.block,
                              level.journalOnDisk ? ", the journal on the disk too" : "")
                    << QVariant::fromValue(modes) << level.blocks * needs.block
                    << level.journalOnDisk;
        }
    }
    void nearlyFullDisk()
    {
        QFETCH(QVariant, modes);
        QFETCH(qint64, freeBytes);
        QFETCH(bool, journalOnDisk);
        const QString pair = ModesName(modes.value<JournalModes>());
        const TransferWorld::Files files(*m_worlds.at(pair));
        const DiskRun told = run(files, freeBytes, journalOnDisk);
        QVERIFY2(told.error.isEmpty(), qPrintable(told.error));
        QCOMPARE(told.free, freeBytes);

        const TransferWorld::FoundState found = files.found();
        QVERIFY2(found.damage.isEmpty(), qPrintable(found.damage.join(u'\n')));
        const QString mismatch = TransferWorld::ResultAgainstFound(
            told.result, files.journal(), TransferWorld::MoveRequest(true), found);
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch + u'\n' + told.result.log));
        m_stops[pair].append(Stop(freeBytes / told.block, journalOnDisk, told.result,
                                  TransferWorld::EndedEntry(files.journal())));
    }

private:
    // Twice the world's files: more than a transfer on them can take.
    qint64 plentyOfBytes(const QString &pair) const
    {
        qint64 bytes = 0;
        for (const QFileInfo &file : QDir(m_worlds.at(pair)->folder()).entryInfoList(QDir::Files))
            bytes += file.size();
        return 2 * bytes;
    }

    // The fewest free blocks with which the move commits, and with which the whole transfer does.
    Needs measureNeeds(const QString &pair, qint64 block)
    {
        Needs needs;
        needs.block = block;
        needs.all = fewestBlocks(pair, block, [](const TransferWorld::FoundState &found) {
            return found.moved && found.deleted;
        });
        needs.move = fewestBlocks(
            pair, block, [](const TransferWorld::FoundState &found) { return found.moved; });
        return needs;
    }

    // The fewest free blocks after which the files hold what reached asks for: halving between
    // the most that were too few and the fewest that were enough in the runs so far.
    qint64 fewestBlocks(const QString &pair, qint64 block,
                        const std::function<bool(const TransferWorld::FoundState &)> &reached)
    {
        qint64 tooFew = -1;
        qint64 enough = std::numeric_limits<qint64>::max();
        const std::map<qint64, TransferWorld::FoundState> &probes = m_probes[pair];
        for (const auto &[blocks, found] : probes) {
            if (reached(found))
                enough = qMin(enough, blocks);
            else
                tooFew = blocks;
        }
        while (enough - tooFew > 1) {
            const qint64 blocks = (tooFew + enough) / 2;
            const DiskRun told = probe(pair, blocks * block);
            if (!told.error.isEmpty()) {
                QTest::qFail(qPrintable(told.error), __FILE__, __LINE__);
                return 0;
            }
            (reached(probes.at(blocks)) ? enough : tooFew) = blocks;
        }
        return enough;
    }

    // A run on a copy of the pair's world with freeBytes free; what the files then held is kept
    // by the blocks that were free.
    DiskRun probe(const QString &pair, qint64 freeBytes)
    {
        const TransferWorld::Files files(*m_worlds.at(pair));
        const DiskRun told = run(files, freeBytes, false);
        if (told.error.isEmpty())
            m_probes[pair][told.free / told.block] = files.found();
        return told;
    }

    // The child's transfer on a copy of files on a disk with freeBytes free, the journal on the
    // real disk or on that one; the files as the transfer left them are copied back to files.
    DiskRun run(const TransferWorld::Files &files, qint64 freeBytes, bool journalOnDisk) const
    {
        const QTemporaryDir mountPoint;
        const QString journal =
            journalOnDisk
                ? QDir(mountPoint.path()).filePath(QFileInfo(files.journalFile()).fileName())
                : files.journalFile();
        QProcess child;
        child.start(m_unshare.first(),
                    m_unshare.mid(1) + QStringList{QStringLiteral(FULL_DISK_TRANSFER_PROGRAM),
                                                   files.folder(), mountPoint.path(),
                                                   QString::number(freeBytes), journal});
        DiskRun told;
        if (!child.waitForFinished(ChildWaitMs) || child.exitStatus() != QProcess::NormalExit ||
            child.exitCode() != 0) {
            told.mountRefused = child.exitCode() == CannotMount;
            told.error = QStringLiteral("the child failed (%1): %2")
                             .arg(child.exitCode())
                             .arg(QString::fromLocal8Bit(child.readAllStandardError()));
            return told;
        }
        const QJsonObject result = QJsonDocument::fromJson(child.readAllStandardOutput()).object();
        told.result = ResultTold(result);
        told.block = result[u"block"].toInteger();
        told.free = result[u"free"].toInteger();
        return told;
    }

    QTemporaryDir m_settings;
    QStringList m_unshare;
    // Each pair's world as made, copied for each run.
    std::map<QString, std::unique_ptr<TransferWorld::Files>> m_worlds;
    QMap<QString, Needs> m_needs;
    // What the files held after the runs that measured the needs, by pair and free blocks.
    std::map<QString, std::map<qint64, TransferWorld::FoundState>> m_probes;
    // Where the transfer stopped at each level, by pair.
    QMap<QString, QStringList> m_stops;
};

QTEST_GUILESS_MAIN(TestTransferFullDisk)
#include "test_transfer_full_disk.moc"
