// The transfer command on SQLite files when the disk gives way under its commits, for each pair of
// journal modes of the year and the client file, moving with and without the delete: every write,
// sync, truncate and delete from the transfer's first begin to its end fails in turn, as a full
// disk, as an I/O error, or by the process crashing there (the tests' fault layer). Afterwards,
// read by connections of their own, no file is damaged, no transaction refers to a setting that
// does not exist, the source's transactions are all on one setting, and what the command told,
// its outcome, its log line and its journal, is what the files hold.
#include "faulty_sqlite_files.h"
#include "sqlite_transfer_world.h"

#include <QProcess>

using FaultySqliteFiles::Fault;
using FaultySqliteFiles::Operation;
using TransferWorld::JournalModes;

Q_DECLARE_METATYPE(JournalModes)

namespace {

constexpr int ChildWaitMs = 60000;

// A fault as the disk gives it: a disk that fills up stays full, an I/O error passes.
struct Failure
{
    Fault fault;
    FaultySqliteFiles::Persistence persistence;
    const char *name;
};
const Failure DiskFilledUp{Fault::DiskFull, FaultySqliteFiles::Persistence::FromThenOn,
                           "disk filled up"};
const Failure PassingIoError{Fault::IoError, FaultySqliteFiles::Persistence::Once, "I/O error"};

struct Kind
{
    Operation operation;
    const char *name;
    // The faults an operation of this kind can meet: a write or truncate on a full disk, and an
    // I/O error at any.
    QList<Failure> failures;
};

const Kind Kinds[] = {{Operation::Write, "write", {DiskFilledUp, PassingIoError}},
                      {Operation::Sync, "sync", {PassingIoError}},
                      {Operation::Truncate, "truncate", {DiskFilledUp, PassingIoError}},
                      {Operation::Delete, "delete", {PassingIoError}}};

// The operations of each kind that one whole transfer makes, counted from its first begin.
struct Counts
{
    QMap<QString, int> byKind;
    int all = 0;
};

} // namespace

class TestTransferFaults : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_settings.isValid());
        KvorraFixture::isolateSettingsStore(m_settings);
        FaultySqliteFiles::install();
        for (const JournalModes &modes : TransferWorld::EveryModePair()) {
            for (const bool deleteSource : {false, true})
                m_counts[key(modes, deleteSource)] = countOperations(modes, deleteSource);
        }
    }
    void cleanup() { FaultySqliteFiles::disarm(); }

    // The command goes on after the fault: it reports, and the files then hold what it reported.
    void faultAtEachOperation_data()
    {
        addColumns();
        QTest::addColumn<int>("operation");
        QTest::addColumn<int>("fault");
        QTest::addColumn<int>("persistence");
        forEachTransfer([&](const JournalModes &modes, bool deleteSource, const Counts &counts) {
            for (const Kind &kind : Kinds) {
                for (int nth = 1; nth <= counts.byKind.value(QLatin1String(kind.name)); ++nth) {
                    for (const Failure &failure : kind.failures)
                        QTest::addRow("%s, %s, %s %d, %s", qPrintable(ModesName(modes)),
                                      deleteSource ? "move and delete" : "move", kind.name, nth,
                                      failure.name)
                            << QVariant::fromValue(modes) << deleteSource << nth
                            << int(kind.operation) << int(failure.fault)
                            << int(failure.persistence);
                }
            }
        });
    }
    void faultAtEachOperation()
    {
        QFETCH(QVariant, modes);
        QFETCH(bool, deleteSource);
        QFETCH(int, nth);
        QFETCH(int, operation);
        QFETCH(int, fault);
        QFETCH(int, persistence);
        const TransferWorld::Files files(modes.value<JournalModes>());
        std::unique_ptr<KvorraLib::Connection> connection =
            KvorraFixture::login(TransferWorld::Client, TransferWorld::Year);
        QVERIFY(connection);
        TransferRequest request;
        QString error;
        QVERIFY2(TransferWorld::SourceToTarget(*connection, deleteSource, files.journalFile(),
                                               request, error),
                 qPrintable(error));
        TransferCommand command(*connection, request);
        bool armed = false;
        command.setStepHook([&](const QString &) {
            if (!armed)
                FaultySqliteFiles::arm(nth, Fault(fault), Operation(operation),
                                       FaultySqliteFiles::Persistence(persistence));
            armed = true;
        });
        const TransferResult result = command.run();
        QVERIFY2(FaultySqliteFiles::fired(),
                 qPrintable(FaultySqliteFiles::operations().join(QStringLiteral("; "))));
        FaultySqliteFiles::disarm();
        connection.reset();

        const TransferWorld::FoundState found = files.found();
        QVERIFY2(found.damage.isEmpty(), qPrintable(found.damage.join(u'\n')));
        QVERIFY(result.outcome);
        TransferWorld::VerifyTold(result);
        const QJsonObject ended = TransferWorld::VerifyJournal(files.journal(), result, found);
        // Where the disk still refused writes, SQLite could not roll its journal back for the
        // read after the failed commit: the command says it cannot tell, and why.
        if (*result.outcome == Journal::Outcome::Unknown) {
            QVERIFY2(ended[u"readBack"][u"failure"].isString(), qPrintable(result.outcomeLine));
            QVERIFY(result.outcomeLine.contains(QStringLiteral("kunne ikke leses på nytt")));
            return;
        }
        const QString mismatch =
            TransferWorld::ReportedAgainstFound(*result.outcome, request, found);
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch + u'\n' + result.log));
    }

    // The process ends by SIGKILL at the operation: the files hold the state before the
    // transfer, after its move, or after the whole, and the journal claims no more than that.
    void crashAtEachOperation_data()
    {
        addColumns();
        forEachTransfer([&](const JournalModes &modes, bool deleteSource, const Counts &counts) {
            for (int nth = 1; nth <= counts.all; ++nth)
                QTest::addRow("%s, %s, operation %d", qPrintable(ModesName(modes)),
                              deleteSource ? "move and delete" : "move", nth)
                    << QVariant::fromValue(modes) << deleteSource << nth;
        });
    }
    void crashAtEachOperation()
    {
        QFETCH(QVariant, modes);
        QFETCH(bool, deleteSource);
        QFETCH(int, nth);
        const TransferWorld::Files files(modes.value<JournalModes>());
        QProcess child;
        child.start(QStringLiteral(FAULTED_TRANSFER_PROGRAM),
                    {files.folder(), files.journalFile(),
                     deleteSource ? QStringLiteral("move-delete") : QStringLiteral("move"),
                     QString::number(nth)});
        QVERIFY(child.waitForFinished(ChildWaitMs));
        QVERIFY2(child.exitStatus() == QProcess::CrashExit,
                 qPrintable(child.readAllStandardError()));

        const TransferWorld::FoundState found = files.found();
        QVERIFY2(found.damage.isEmpty(), qPrintable(found.damage.join(u'\n')));
        const QList<QJsonObject> entries = files.journal();
        QVERIFY(!entries.isEmpty());
        QCOMPARE(entries.first()[u"entry"].toString(), QStringLiteral("started"));
        for (const QJsonObject &entry : entries) {
            QVERIFY(entry[u"entry"].toString() != QStringLiteral("ended"));
            if (entry[u"entry"].toString() == QStringLiteral("moved"))
                QVERIFY2(found.moved, "the journal records a move the files do not hold");
        }
    }

private:
    static QString key(const JournalModes &modes, bool deleteSource)
    {
        return ModesName(modes) + (deleteSource ? QStringLiteral(", delete") : QString());
    }

    // One whole transfer with every operation counted and none failed.
    Counts countOperations(const JournalModes &modes, bool deleteSource)
    {
        const TransferWorld::Files files(modes);
        const std::unique_ptr<KvorraLib::Connection> connection =
            KvorraFixture::login(TransferWorld::Client, TransferWorld::Year);
        TransferRequest request;
        QString error;
        if (!connection || !TransferWorld::SourceToTarget(*connection, deleteSource,
                                                          files.journalFile(), request, error))
            QTest::qFail(qPrintable(error), __FILE__, __LINE__);
        TransferCommand command(*connection, request);
        bool armed = false;
        command.setStepHook([&](const QString &) {
            if (!armed)
                FaultySqliteFiles::arm(std::numeric_limits<int>::max(), Fault::IoError);
            armed = true;
        });
        const TransferResult result = command.run();
        FaultySqliteFiles::disarm();
        if (result.outcome != Journal::Outcome::Done)
            QTest::qFail(qPrintable(result.failure), __FILE__, __LINE__);
        Counts counts;
        for (const QString &counted : FaultySqliteFiles::operations())
            ++counts.byKind[counted.section(u' ', 0, 0).toLower()];
        counts.all = FaultySqliteFiles::counted();
        return counts;
    }

    static void addColumns()
    {
        QTest::addColumn<QVariant>("modes");
        QTest::addColumn<bool>("deleteSource");
        QTest::addColumn<int>("nth");
    }

    template <typename AddRows> void forEachTransfer(AddRows addRows)
    {
        for (const JournalModes &modes : TransferWorld::EveryModePair()) {
            for (const bool deleteSource : {false, true})
                addRows(modes, deleteSource, m_counts.value(key(modes, deleteSource)));
        }
    }

    QTemporaryDir m_settings;
    QMap<QString, Counts> m_counts;
};

QTEST_GUILESS_MAIN(TestTransferFaults)
#include "test_transfer_faults.moc"
