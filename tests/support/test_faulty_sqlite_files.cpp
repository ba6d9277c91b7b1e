// The fault layer under real commits on real files: a full disk or an I/O error at a chosen
// operation reaches the caller as SQLite's code for it, and a crash there ends the process before
// the operation runs. Either way the files stay sound and hold all of the old rows or all of the
// new, the ones SQLite's way of committing leaves at that step (each row of the table says which).
// Counting alone changes nothing.
#include "faulty_sqlite_files.h"
#include "sample_commit.h"

#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <climits>
#include <csignal>

using namespace FaultySqliteFiles;
using SampleCommit::Files;

namespace {

// The operation of its kind in the commit that is failed.
enum class Which { First, Last };

// Whether SQLite tells the caller of a failed operation. After the commit's decisive operation it
// keeps quiet about some failures, the commit being made.
enum class Told { Yes, No };

// The code SQLite reports for an operation of kind failed by fault.
int codeOf(Fault fault, Operation kind)
{
    if (fault == Fault::DiskFull)
        return SQLITE_FULL;
    switch (kind) {
    case Operation::Write:
        return SQLITE_IOERR_WRITE;
    case Operation::Sync:
        return SQLITE_IOERR_FSYNC;
    case Operation::Truncate:
        return SQLITE_IOERR_TRUNCATE;
    case Operation::Delete:
        return SQLITE_IOERR_DELETE;
    }
    return SQLITE_OK;
}

void createFiles(const QTemporaryDir &folder, Files files)
{
    QVERIFY(folder.isValid());
    const QString created = SampleCommit::createFiles(folder.path(), files);
    QVERIFY2(created.isEmpty(), qPrintable(created));
}

// Commits with every operation of kind counted and none failed, which commits as without the
// layer; `counted` gets the operations, to choose the one to fail.
void countOperations(Files files, Operation kind, QStringList &counted)
{
    const QTemporaryDir folder;
    createFiles(folder, files);
    if (QTest::currentTestFailed())
        return;
    {
        SampleCommit::Transaction transaction(folder.path(), files);
        QVERIFY2(transaction.error().isEmpty(), qPrintable(transaction.error()));
        arm(INT_MAX, Fault::DiskFull, kind);
        QCOMPARE(transaction.commit(), SQLITE_OK);
        disarm();
    }
    QCOMPARE(SampleCommit::readAfterwards(folder.path(), files).rows, QStringLiteral("new"));
    QVERIFY(!fired());
    counted = operations();
}

// Commits in this process with the nth operation of kind failed; the connection closes as the
// program's would, with the fault still there.
void commitFailing(const QString &folder, Files files, Operation kind, int nth, Fault fault,
                   Persistence persistence, int reported)
{
    {
        SampleCommit::Transaction transaction(folder, files);
        QVERIFY2(transaction.error().isEmpty(), qPrintable(transaction.error()));
        arm(nth, fault, kind, persistence);
        QCOMPARE(transaction.commit(), reported);
        QVERIFY(fired());
    }
    disarm();
}

void commitInCrashingChild(const QString &folder, Files files, Operation kind, int nth)
{
    QProcess child;
    child.start(
        QStringLiteral(CRASHING_COMMIT_PROGRAM),
        {folder, QString::number(int(files)), QString::number(uint(kind)), QString::number(nth)});
    QVERIFY(child.waitForFinished(60000));
    QVERIFY2(child.exitStatus() == QProcess::CrashExit,
             (child.readAllStandardOutput() + child.readAllStandardError()).constData());
    QCOMPARE(child.exitCode(), SIGKILL);
}

void addRow(const QString &name, Files files, Operation kind, Which which, const QString &operation,
            Fault fault, Persistence persistence, Told told, const QString &rows)
{
    QTest::newRow(qPrintable(name))
        << int(files) << uint(kind) << int(which) << operation << int(fault) << int(persistence)
        << (told == Told::Yes) << rows;
}

// A full disk and an I/O error once, which SQLite treats alike, and a crash. `operation` is how
// operations() names the one failed.
void addFaults(const QString &step, Files files, Operation kind, Which which,
               const QString &operation, Told told, const QString &rowsAfterFailure,
               const QString &rowsAfterCrash)
{
    addRow(step + QStringLiteral(", disk full"), files, kind, which, operation, Fault::DiskFull,
           Persistence::Once, told, rowsAfterFailure);
    addRow(step + QStringLiteral(", I/O error"), files, kind, which, operation, Fault::IoError,
           Persistence::Once, told, rowsAfterFailure);
    addRow(step + QStringLiteral(", crash"), files, kind, which, operation, Fault::Crash,
           Persistence::Once, Told::No, rowsAfterCrash);
}

} // namespace

class TestFaultySqliteFiles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { install(); }
    // A case that fails leaves no fault armed for the next.
    void cleanup() { disarm(); }

    void faultAtAStepOfTheCommit_data()
    {
        QTest::addColumn<int>("files");
        QTest::addColumn<uint>("kind");
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("fault");
        QTest::addColumn<int>("persistence");
        QTest::addColumn<bool>("told");
        QTest::addColumn<QString>("rows");
        const QString old = QStringLiteral("old");
        const QString now = QStringLiteral("new");
        using enum Operation;
        using enum Which;

        // A rollback journal: the journal written and synced, then the file; deleting the
        // journal commits.
        addFaults(QStringLiteral("journal, first write"), Files::Journal, Write, First,
                  QStringLiteral("Write year.sqlite-journal"), Told::Yes, old, old);
        addFaults(QStringLiteral("journal, last write"), Files::Journal, Write, Last,
                  QStringLiteral("Write year.sqlite"), Told::Yes, old, old);
        addFaults(QStringLiteral("journal, first sync"), Files::Journal, Sync, First,
                  QStringLiteral("Sync year.sqlite-journal"), Told::Yes, old, old);
        addFaults(QStringLiteral("journal, last sync"), Files::Journal, Sync, Last,
                  QStringLiteral("Sync year.sqlite"), Told::Yes, old, old);
        addFaults(QStringLiteral("journal, its delete"), Files::Journal, Delete, First,
                  QStringLiteral("Delete year.sqlite-journal"), Told::Yes, old, old);
        // Cutting the journal commits; its sync after that fails a commit that was made.
        addFaults(QStringLiteral("truncated journal, its truncation"), Files::TruncatedJournal,
                  Truncate, First, QStringLiteral("Truncate year.sqlite-journal"), Told::Yes, old,
                  old);
        addFaults(QStringLiteral("truncated journal, sync after the truncation"),
                  Files::TruncatedJournal, Sync, Last, QStringLiteral("Sync year.sqlite-journal"),
                  Told::Yes, now, now);
        // Two files: deleting the super-journal commits both; the journals' deletes after it
        // are tidying, whose failure SQLite does not report.
        addFaults(QStringLiteral("two files, super-journal's write"), Files::AttachedJournals,
                  Write, First, QStringLiteral("Write year.sqlite-mj"), Told::Yes, old, old);
        addFaults(QStringLiteral("two files, super-journal's delete"), Files::AttachedJournals,
                  Delete, First, QStringLiteral("Delete year.sqlite-mj"), Told::Yes, old, old);
        addFaults(QStringLiteral("two files, last journal's delete"), Files::AttachedJournals,
                  Delete, Last, QStringLiteral("Delete client.sqlite-journal"), Told::No, now, now);
        // A write-ahead log, new with the transaction: its last frame commits it once written,
        // and a process that dies leaves what it wrote in the system's cache. A connection that
        // failed to sync the log forgets the frames, and its close, with nothing to checkpoint,
        // removes the log.
        addFaults(QStringLiteral("log, first write"), Files::Log, Write, First,
                  QStringLiteral("Write year.sqlite-wal"), Told::Yes, old, old);
        addFaults(QStringLiteral("log, commit frame's write"), Files::Log, Write, Last,
                  QStringLiteral("Write year.sqlite-wal"), Told::Yes, old, old);
        addFaults(QStringLiteral("log, its header's sync"), Files::Log, Sync, First,
                  QStringLiteral("Sync year.sqlite-wal"), Told::Yes, old, old);
        addFaults(QStringLiteral("log, sync after the commit frame"), Files::Log, Sync, Last,
                  QStringLiteral("Sync year.sqlite-wal"), Told::Yes, old, now);
        // The log cut to its size limit after the commit: SQLite only logs the failure.
        addFaults(QStringLiteral("restarted log, its truncation"), Files::RestartedLog, Truncate,
                  First, QStringLiteral("Truncate year.sqlite-wal"), Told::No, now, now);

        // Faults that last: the rollback cannot write the file back either, and the hot journal
        // left behind restores it at the next open.
        addRow(QStringLiteral("journal, last write, disk stays full"), Files::Journal, Write, Last,
               QStringLiteral("Write year.sqlite"), Fault::DiskFull, Persistence::FromThenOn,
               Told::Yes, old);
        // A connection forgets the frames whose sync failed. Its close then checkpoints an
        // earlier commit still in the log, which needs a sync too: when that works the log goes,
        // frames and all; when it fails the frames stay, and the next open reads the commit in
        // them although the caller was told it failed.
        addRow(QStringLiteral("log holding a commit, sync after the commit frame"),
               Files::LogHoldingACommit, Sync, Last, QStringLiteral("Sync year.sqlite-wal"),
               Fault::IoError, Persistence::Once, Told::Yes, old);
        addRow(QStringLiteral("log holding a commit, sync after the commit frame, failing from "
                              "then on"),
               Files::LogHoldingACommit, Sync, Last, QStringLiteral("Sync year.sqlite-wal"),
               Fault::IoError, Persistence::FromThenOn, Told::Yes, now);
    }

    void faultAtAStepOfTheCommit()
    {
        QFETCH(int, files);
        QFETCH(uint, kind);
        QFETCH(int, which);
        QFETCH(QString, operation);
        QFETCH(int, fault);
        QFETCH(int, persistence);
        QFETCH(bool, told);
        QFETCH(QString, rows);

        QStringList counted;
        countOperations(Files(files), Operation(kind), counted);
        if (QTest::currentTestFailed())
            return;
        const int nth = Which(which) == Which::First ? 1 : int(counted.size());
        QVERIFY2(counted.value(nth - 1).startsWith(operation),
                 qPrintable(counted.join(QStringLiteral(", "))));

        const QTemporaryDir folder;
        createFiles(folder, Files(files));
        if (Fault(fault) == Fault::Crash)
            commitInCrashingChild(folder.path(), Files(files), Operation(kind), nth);
        else
            commitFailing(folder.path(), Files(files), Operation(kind), nth, Fault(fault),
                          Persistence(persistence),
                          told ? codeOf(Fault(fault), Operation(kind)) : SQLITE_OK);
        if (QTest::currentTestFailed())
            return;
        const SampleCommit::Afterwards afterwards =
            SampleCommit::readAfterwards(folder.path(), Files(files));
        QCOMPARE(afterwards.integrity, QStringLiteral("ok"));
        QCOMPARE(afterwards.rows, rows);
    }

    // A file the layer below cannot open is left without methods, so SQLite closes nothing of it.
    void failedOpenLeavesNothingToClose()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QByteArray path =
            QFile::encodeName(folder.filePath(QStringLiteral("missing/year.sqlite")));
        sqlite3 *connection = nullptr;
        QCOMPARE(sqlite3_open_v2(path.constData(), &connection,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
                 SQLITE_CANTOPEN);
        QCOMPARE(sqlite3_close(connection), SQLITE_OK);
    }

    // Qt's SQLite driver uses the same library, so its connections go through the layer too.
    void qtConnectionMeetsTheFault()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString name = QStringLiteral("faulty");
        {
            QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            database.setDatabaseName(folder.filePath(QStringLiteral("qt.sqlite")));
            QVERIFY2(database.open(), qPrintable(database.lastError().text()));
            QSqlQuery query(database);
            QVERIFY2(query.exec(QStringLiteral("CREATE TABLE Notes (v)")),
                     qPrintable(query.lastError().text()));
            arm(1, Fault::IoError, Operation::Sync);
            QVERIFY(!query.exec(QStringLiteral("INSERT INTO Notes VALUES (1)")));
            disarm();
            QCOMPARE(query.lastError().nativeErrorCode(), QString::number(SQLITE_IOERR_FSYNC));
            QCOMPARE(operations(), QStringList{QStringLiteral("Sync qt.sqlite-journal")});
        }
        QSqlDatabase::removeDatabase(name);
    }
};

QTEST_GUILESS_MAIN(TestFaultySqliteFiles)
#include "test_faulty_sqlite_files.moc"
