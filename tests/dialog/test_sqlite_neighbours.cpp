// Other programs at work on the client's SQLite files while the dialog is connected, as on a real
// site: writers through short- and long-lived connections, checkpoints of every kind, automatic
// checkpoints of a bulk import, VACUUM, a reader polling the file, a changed file time, a second
// copy of this program on the same year and on another. Each is a process of its own (the
// sqlite3 program, or the real dialog in a child program), run between the dialog's lookups and
// transfers, in rollback-journal and in WAL mode. None of it may stop either program or undo
// anything: afterwards every row every program committed is there.
#include "child_process.h"
#include "dialog_fixture.h"
#include "other_sqlite_program.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using Part = ClientStore::Part;

// How often each pattern runs: before the lookups and before the transfer of every round.
constexpr int Rounds = 3;
// The year the dialog is connected to, and the other year a second copy may work on.
constexpr int OwnYear = 2026;
constexpr int OtherYear = 2025;

// The other program's rows carry this employee number, on the setting the dialog moves.
constexpr int OtherEmployee = 9000;
const QString Insert =
    QStringLiteral("INSERT INTO TransPayroll (GridColRef, EmployeeNo, TransDate, AmountCents)"
                   " VALUES (150, 9000, '2026-06-01', 1);");
// 2,100 rows in three transactions, each large enough to pass the automatic checkpoint's mark.
const QString BulkImport =
    QStringLiteral("PRAGMA wal_autocheckpoint = 10;"
                   "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 700)"
                   " INSERT INTO TransPayroll (GridColRef, EmployeeNo, TransDate, AmountCents)"
                   " SELECT 150, 9000, '2026-06-01', 1 FROM n;")
        .repeated(3);
QString checkpoint(const char *kind)
{
    return QStringLiteral("PRAGMA wal_checkpoint(%1);").arg(QLatin1String(kind));
}

// How the other program reaches the file.
enum class Way {
    ConnectionEach,      // every script a process of its own
    OneConnection,       // every script through one process that stays connected
    BesidePollingReader, // a connection each, while a reader polls the file all along
    TouchingFirst,       // the file times changed, then a connection each
    CopyConnected,       // a second copy of this program, connected all along
    CopyConnectingEach,  // a second copy of this program, logging in for each pattern's run
};

// The second copy moves 600 to 501 and back, so that each run of the pattern moves rows whatever
// the run before left: the rows of both settings end on 501.
const QStringList CopyTransfers = {QStringLiteral("transfer 600 501"),
                                   QStringLiteral("transfer 501 600"),
                                   QStringLiteral("transfer 600 501")};
// The other year's transactions, some on the settings the second copy moves.
const QStringList OtherYearRows = {
    "INSERT INTO TransPayroll (id, GridColRef, EmployeeNo, TransDate, AmountCents) VALUES"
    " (1, 600, 11, '2025-06-30', 100000), (2, 600, 12, '2025-06-30', 200000),"
    " (3, 150, 13, '2025-06-30', 300000), (4, 501, 14, '2025-06-30', 400000)",
    "INSERT INTO TransInvoice (id, GridColRef, EmployeeNo, InvoiceNo, TransDate, AmountCents)"
    " VALUES (1, 600, 11, 8001, '2025-06-30', 5000), (2, 150, 12, 8002, '2025-06-30', 6000)"};

bool isSecondCopy(Way way)
{
    return way == Way::CopyConnected || way == Way::CopyConnectingEach;
}

} // namespace

class TestSqliteNeighbours : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        if (sqliteProgram().isEmpty())
            QSKIP("The sqlite3 command-line program is not installed");
        m_fixture = std::make_unique<DialogFixture>();
        m_fixture->createSampleClients();
    }
    void cleanup()
    {
        stop(m_longLived);
        stop(m_background);
        stop(m_secondCopy);
        if (!m_fixture)
            return;
        const bool answersUsed = m_fixture->boxes.allAnswersUsed();
        m_fixture.reset();
        QVERIFY(answersUsed);
    }

    void otherProgramsAtWork_data()
    {
        QTest::addColumn<bool>("wal");
        QTest::addColumn<int>("way");
        QTest::addColumn<QStringList>("scripts");
        QTest::addColumn<int>("rowsPerRun");
        QTest::addColumn<int>("year");
        const struct
        {
            const char *name;
            Way way;
            QStringList scripts;
            int rowsPerRun;
            int year = OwnYear;
        } patterns[] = {
            {"inserts, a connection each", Way::ConnectionEach, {Insert, Insert, Insert}, 3},
            {"inserts through one connection", Way::OneConnection, {Insert, Insert, Insert}, 3},
            {"insert, passive checkpoint, insert",
             Way::ConnectionEach,
             {Insert, checkpoint("PASSIVE"), Insert},
             2},
            {"insert, full checkpoint, insert",
             Way::ConnectionEach,
             {Insert, checkpoint("FULL"), Insert},
             2},
            {"insert, restart checkpoint", Way::ConnectionEach, {Insert, checkpoint("RESTART")}, 1},
            {"insert, truncating checkpoint",
             Way::ConnectionEach,
             {Insert, checkpoint("TRUNCATE")},
             1},
            {"two truncating checkpoints, insert",
             Way::ConnectionEach,
             {checkpoint("TRUNCATE"), checkpoint("TRUNCATE"), Insert},
             1},
            {"checkpoints through one connection",
             Way::OneConnection,
             {Insert, checkpoint("TRUNCATE"), Insert, checkpoint("RESTART")},
             2},
            {"bulk import with automatic checkpoints, insert",
             Way::ConnectionEach,
             {BulkImport, Insert},
             2101},
            {"VACUUM, checkpoint, insert",
             Way::ConnectionEach,
             {QStringLiteral("VACUUM;"), checkpoint("PASSIVE"), Insert},
             1},
            {"inserts beside a polling reader", Way::BesidePollingReader, {Insert, Insert}, 2},
            {"file times changed, insert", Way::TouchingFirst, {Insert}, 1},
            {"a second copy of this program on the same year", Way::CopyConnected, CopyTransfers,
             0},
            {"a second copy of this program logging in to the same year", Way::CopyConnectingEach,
             CopyTransfers, 0},
            {"a second copy of this program on another year", Way::CopyConnected, CopyTransfers, 0,
             OtherYear},
            {"a second copy of this program logging in to another year", Way::CopyConnectingEach,
             CopyTransfers, 0, OtherYear},
        };
        for (const bool wal : {false, true})
            for (const auto &pattern : patterns)
                QTest::addRow("%s, %s", wal ? "WAL" : "rollback journal", pattern.name)
                    << wal << int(pattern.way) << pattern.scripts << pattern.rowsPerRun
                    << pattern.year;
    }
    void otherProgramsAtWork()
    {
        QFETCH(bool, wal);
        QFETCH(int, way);
        QFETCH(QStringList, scripts);
        QFETCH(int, rowsPerRun);
        QFETCH(int, year);
        if (year != OwnYear)
            m_fixture->store().createYear(1001, year, OtherYearRows);
        if (wal)
            setWal(year);
        if (Way(way) == Way::OneConnection)
            startLongLived();
        if (Way(way) == Way::BesidePollingReader)
            startInBackground(QStringLiteral("\"$0\" -readonly \"$1\" 'SELECT COUNT(*) FROM "
                                             "TransPayroll' > /dev/null 2>&1; sleep 0.02"));
        // Where the second copy leaves the rows of the settings it moves.
        const QStringList copyMovedRows = secondCopyRows(year, QStringLiteral("501"));
        m_fixture->openDialog();
        m_fixture->driver().connectTo(1001, OwnYear);
        if (isSecondCopy(Way(way)))
            startSecondCopy(year, Way(way) == Way::CopyConnected);

        for (int round = 0; round < Rounds; ++round) {
            runPattern(Way(way), scripts);
            m_fixture->driver().type("txtGrid_FROM", QStringLiteral("150"));
            m_fixture->driver().type("txtGRID_to", QStringLiteral("200"));
            QCOMPARE(m_fixture->description("lbl_FROM_Text"),
                     QStringLiteral("Lønnsart 120 (Klient/system)"));
            runPattern(Way(way), scripts);
            m_fixture->boxes.answerNext(MessageBoxes::Answer::Yes);
            m_fixture->driver().click("cmdTransfer");
            QCOMPARE(m_fixture->driver().label("lblTransferStatus")->text(), Moved150To200);
        }
        m_fixture->driver().click("cmdConnect");
        stop(m_longLived);
        stop(m_background);
        if (isSecondCopy(Way(way))) {
            finishSecondCopy();
            QCOMPARE(secondCopyRows(year, QStringLiteral("GridColRef")), copyMovedRows);
        }

        const qint64 committed = qint64(Rounds) * 2 * rowsPerRun;
        QCOMPARE(yearPairs(QStringLiteral("SELECT COUNT(*), COALESCE(SUM(AmountCents), 0) FROM "
                                          "TransPayroll WHERE EmployeeNo = %1")
                               .arg(OtherEmployee)),
                 QStringList{QStringLiteral("%1:%1").arg(committed)});
        // Every row on the source was moved, the other program's with the sample's.
        QCOMPARE(yearPairs(QStringLiteral("SELECT COUNT(*), 0 FROM TransPayroll WHERE GridColRef "
                                          "= 150")),
                 QStringList{"0:0"});
        QCOMPARE(yearPairs(QStringLiteral("SELECT COUNT(*), 0 FROM TransPayroll WHERE GridColRef "
                                          "= 200")),
                 QStringList{QStringLiteral("%1:0").arg(committed + 4)});
        QCOMPARE(yearPairs(QStringLiteral("SELECT integrity_check, 0 FROM pragma_integrity_check")),
                 QStringList{"ok:0"});
    }

    // A second program opening and closing connections on the year file in WAL mode, all through
    // the lookups and a transfer. The watch must leave SQLite's locks on the log index alone: a
    // process that closes any descriptor of the file drops them, and the next program to open the
    // index then takes itself for the first, resets it, and the dialog dies inside SQLite.
    void connectionsComingAndGoingInWalMode()
    {
        setWal();
        m_fixture->openDialog();
        m_fixture->driver().connectTo(1001, 2026);
        const QString index = yearFile() + QStringLiteral("-shm");
        QVERIFY(holdsLock(index));
        startInBackground(QStringLiteral("\"$0\" -bail -cmd '.timeout 5000' \"$1\" \"%1 SELECT "
                                         "'committed';\" || exit 1")
                              .arg(Insert));
        for (int round = 0; round < 10; ++round) {
            m_fixture->driver().type("txtGrid_FROM", QStringLiteral("150"));
            m_fixture->driver().type("txtGRID_to", QStringLiteral("200"));
            QCOMPARE(m_fixture->description("lbl_FROM_Text"),
                     QStringLiteral("Lønnsart 120 (Klient/system)"));
            QVERIFY2(holdsLock(index), "the dialog's locks on the log index are gone");
        }
        m_fixture->boxes.answerNext(MessageBoxes::Answer::Yes);
        m_fixture->driver().click("cmdTransfer");
        QCOMPARE(m_fixture->driver().label("lblTransferStatus")->text(), Moved150To200);
        QVERIFY2(holdsLock(index), "the dialog's locks on the log index are gone");
        const QByteArray output = stop(m_background);
        m_fixture->driver().click("cmdConnect");

        const qint64 committed = output.count("committed");
        QVERIFY2(committed > 0, output.constData());
        QCOMPARE(yearPairs(QStringLiteral("SELECT COUNT(*), 0 FROM TransPayroll WHERE EmployeeNo "
                                          "= %1")
                               .arg(OtherEmployee)),
                 QStringList{QStringLiteral("%1:0").arg(committed)});
        QCOMPARE(yearPairs(QStringLiteral("SELECT integrity_check, 0 FROM pragma_integrity_check")),
                 QStringList{"ok:0"});
    }

private:
    QString yearFile(int year = OwnYear) const
    {
        return static_cast<const SqliteClientStore &>(m_fixture->store())
            .file(Part::Year, 1001, year);
    }
    QString clientFile() const
    {
        return static_cast<const SqliteClientStore &>(m_fixture->store())
            .file(Part::Client, 1001, 2026);
    }
    QStringList yearPairs(const QString &statement) const
    {
        return m_fixture->store().pairs(Part::Year, 1001, 2026, statement);
    }
    // The client file and the years the programs work on in WAL mode.
    void setWal(int otherYear = OwnYear) const
    {
        for (const QString &file : {clientFile(), yearFile(), yearFile(otherYear)})
            SqliteFile(file).run(QStringLiteral("PRAGMA journal_mode = WAL"));
    }
    // The payroll and invoice transactions of year on the settings the second copy moves, as
    // "id:" and setting, the setting given as an expression of the row.
    QStringList secondCopyRows(int year, const QString &setting) const
    {
        QStringList rows;
        for (const char *table : {"TransPayroll", "TransInvoice"})
            rows << QLatin1String(table)
                 << m_fixture->store().pairs(
                        Part::Year, 1001, year,
                        QStringLiteral("SELECT id, %1 FROM %2 WHERE GridColRef IN (501, 600) "
                                       "ORDER BY id")
                            .arg(setting, QLatin1String(table)));
        return rows;
    }

    void runPattern(Way way, const QStringList &scripts)
    {
        if (way == Way::TouchingFirst)
            QCOMPARE(QProcess::execute(QStringLiteral("touch"),
                                       {QStringLiteral("-m"), QStringLiteral("-d"),
                                        QStringLiteral("2001-01-01"), yearFile(), clientFile()}),
                     0);
        if (way == Way::CopyConnectingEach)
            tellSecondCopy(QStringLiteral("connect"));
        for (const QString &script : scripts) {
            if (isSecondCopy(way))
                tellSecondCopy(script);
            else if (way == Way::OneConnection)
                // The marker line tells when the script has run.
                runThrough(*m_longLived, script + QStringLiteral("\nSELECT 'ran';"));
            else
                runSqliteProgram(yearFile(), script);
        }
        if (way == Way::CopyConnectingEach)
            tellSecondCopy(QStringLiteral("disconnect"));
    }
    // Gives a helper process input and waits for its line "ran".
    static void runThrough(QProcess &process, const QString &input)
    {
        process.write((input + u'\n').toUtf8());
        QByteArray line;
        while (line != "ran") {
            QVERIFY2(process.waitForReadyRead(30000) || process.canReadLine(),
                     process.readAllStandardError().constData());
            while (process.canReadLine() && line != "ran")
                line = process.readLine().trimmed();
        }
    }
    void tellSecondCopy(const QString &command) { runThrough(*m_secondCopy, command); }

    // Starts a second copy of the dialog on client 1001's year, with the test's data folder and
    // journal; connected at once when asked.
    void startSecondCopy(int year, bool connect)
    {
        const QString config = m_childHome.filePath(QStringLiteral("config"));
        setChildDataFolder(config, m_fixture->dataFolder());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
        environment.insert(QStringLiteral("XDG_DATA_HOME"),
                           m_childHome.filePath(QStringLiteral("data")));
        m_secondCopy = std::make_unique<QProcess>();
        m_secondCopy->setProcessEnvironment(environment);
        m_secondCopy->start(
            QStringLiteral(SECOND_COPY_PROGRAM),
            {QStringLiteral("1001"), QString::number(year), m_fixture->journalFolder()});
        QVERIFY(m_secondCopy->waitForStarted());
        if (connect)
            tellSecondCopy(QStringLiteral("connect"));
    }
    // Ends the second copy's input; it must disconnect and end without a failure.
    void finishSecondCopy()
    {
        m_secondCopy->closeWriteChannel();
        QVERIFY(m_secondCopy->waitForFinished(30000));
        QVERIFY2(m_secondCopy->exitStatus() == QProcess::NormalExit &&
                     m_secondCopy->exitCode() == 0,
                 m_secondCopy->readAllStandardError().constData());
        m_secondCopy.reset();
    }
    void startLongLived()
    {
        m_longLived = std::make_unique<QProcess>();
        m_longLived->start(sqliteProgram(), sqliteArguments(yearFile()));
        QVERIFY(m_longLived->waitForStarted());
    }
    // Runs body in a shell loop, given the sqlite3 program, the year file and a file whose
    // existence stops it as $0, $1 and $2. The loop also ends with this test program, so that a
    // test killed at its timeout leaves no loop behind.
    void startInBackground(const QString &body)
    {
        m_stopFile = yearFile() + QStringLiteral(".stop");
        const QString loop = QStringLiteral("while [ ! -e \"$2\" ] && kill -0 %1 2> /dev/null; do "
                                            "%2; done")
                                 .arg(QCoreApplication::applicationPid())
                                 .arg(body);
        m_background = std::make_unique<QProcess>();
        m_background->start(QStringLiteral("sh"),
                            {QStringLiteral("-c"), loop, sqliteProgram(), yearFile(), m_stopFile});
        QVERIFY(m_background->waitForStarted());
    }
    // Ends a helper process once its current statement is done; what it wrote to its standard
    // output.
    QByteArray stop(std::unique_ptr<QProcess> &process)
    {
        if (!process)
            return {};
        QFile stopFile(m_stopFile);
        if (!m_stopFile.isEmpty() && stopFile.open(QIODevice::WriteOnly))
            stopFile.close();
        process->closeWriteChannel();
        if (!process->waitForFinished(30000))
            process->kill();
        const QByteArray output = process->readAllStandardOutput();
        process.reset();
        return output;
    }

    // Whether this process holds a POSIX lock on the file at path, as the system lists it.
    static bool holdsLock(const QString &path)
    {
        struct stat found = {};
        if (::stat(QFile::encodeName(path).constData(), &found) != 0)
            return false;
        QFile locks(QStringLiteral("/proc/locks"));
        if (!locks.open(QIODevice::ReadOnly))
            return false;
        const QByteArray pid = QByteArray::number(qint64(::getpid()));
        const QByteArray inode = ':' + QByteArray::number(quint64(found.st_ino));
        for (const QByteArray &line : locks.readAll().split('\n')) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            // "1: POSIX ADVISORY READ <pid> <major>:<minor>:<inode> <start> <end>"
            if (fields.size() >= 6 && fields.at(1) == "POSIX" && fields.at(4) == pid &&
                fields.at(5).endsWith(inode))
                return true;
        }
        return false;
    }

    std::unique_ptr<DialogFixture> m_fixture;
    std::unique_ptr<QProcess> m_longLived;
    std::unique_ptr<QProcess> m_background;
    std::unique_ptr<QProcess> m_secondCopy;
    QTemporaryDir m_childHome;
    QString m_stopFile;
};

QTEST_MAIN(TestSqliteNeighbours)
#include "test_sqlite_neighbours.moc"
