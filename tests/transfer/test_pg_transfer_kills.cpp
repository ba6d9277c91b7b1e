// The transfer command on PostgreSQL when the program, or the server's backend of its session, is
// killed at its commit, and when the whole server goes down there. The server is a private one of
// this program's own: a backend killed with SIGKILL makes the server restart every session, and
// the cases reconfigure and stop it.
//
// Each case is seeded: the seed in its name picks its delay and whether the transfer deletes the
// source, so a failure can be run again as it was. Afterwards a session of its own finds the
// source's transactions all on the source or all on the target, the source deleted only together
// with the move, and no transaction of either year referring to a missing setting; and what the
// command told and its journal recorded is what the server holds.
#include "pg_transfer_world.h"

#include "../login/kvorra_fixture.h"
#include "child_process.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QSemaphore>
#include <QThread>

#include <cerrno>
#include <cmath>
#include <csignal>

#include <sched.h>

namespace {

using Journal::Outcome;

constexpr int ChildWaitMilliseconds = 60000;
constexpr quint32 Seeds = 4;
// The delays reach past the moment the server has answered the COMMIT (about 0.2 ms after the
// step begins) and, for the program, past its journal's ended entry, so that some kills land
// before the commit took effect and some after.
constexpr int MaxBackendDelayMicroseconds = 500;
constexpr int MaxChildDelayMicroseconds = 5000;
// How long the server stays down when it comes back within the read-back's wait.
constexpr int DownMilliseconds = 1000;
constexpr int GiveUpMarginSeconds = 3;

// When the backend of the transfer's session is killed.
enum class Moment {
    // From the step hook, once the backend is gone: the COMMIT never reaches the server.
    BeforeCommitSent,
    // At a random delay after the step begins, on a server that answers the COMMIT at once.
    WhileCommitting,
    // At a random delay after the server made the commit durable and, waiting for a standby that
    // never answers, has not told the transfer yet.
    CommittedUnanswered,
};

const char *MomentName(Moment moment)
{
    switch (moment) {
    case Moment::BeforeCommitSent:
        return "before the COMMIT is sent";
    case Moment::WhileCommitting:
        return "while committing";
    case Moment::CommittedUnanswered:
        return "committed, not yet answered";
    }
    return "";
}

const char *SignalName(int signal)
{
    return signal == SIGKILL ? "SIGKILL" : "SIGTERM";
}

// A delay from 0 to below max microseconds, each order of magnitude as likely as the next.
int Delay(quint32 seed, int max)
{
    return int(std::pow(double(max), QRandomGenerator(seed).generateDouble())) - 1;
}

// A seed's transfer deletes the source every other time.
bool DeletesSource(quint32 seed)
{
    return seed % 2 == 0;
}

// The standby that the sessions which ask for one wait for after a commit is durable.
const QString AbsentStandby = QStringLiteral("kvorra_absent_standby");

// The backend of the connection's session.
qint64 BackendOf(KvorraLib::Connection &connection)
{
    QString statement = QStringLiteral("SELECT pg_backend_pid() AS it");
    return connection.db()->GetSql(statement, QStringLiteral("it"), 0).toLongLong();
}

// Whether the process is gone, and reaped by the server, within a few seconds.
bool WaitUntilGone(qint64 pid)
{
    const QDeadlineTimer deadline(5000);
    while (::kill(pid_t(pid), 0) == 0 || errno != ESRCH) {
        if (deadline.hasExpired())
            return false;
        QThread::usleep(200);
    }
    return true;
}

// While it lives, the calling thread runs on the processor it runs on now, and a child it starts
// inherits that: a child that gives way (faulted_transfer --give-way) then waits for this thread.
class SharedProcessor
{
public:
    SharedProcessor()
    {
        sched_getaffinity(0, sizeof m_before, &m_before);
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(sched_getcpu(), &one);
        sched_setaffinity(0, sizeof one, &one);
    }
    ~SharedProcessor() { sched_setaffinity(0, sizeof m_before, &m_before); }
    SharedProcessor(const SharedProcessor &) = delete;
    SharedProcessor &operator=(const SharedProcessor &) = delete;

private:
    cpu_set_t m_before;
};

// What no kill may leave on the server.
void VerifyFound(const TransferWorld::FoundState &found)
{
    QVERIFY2(found.damage.isEmpty(), qPrintable(found.damage.join(u'\n')));
    QVERIFY2(found.moved || !found.deleted, "the source was deleted without the move");
}

} // namespace

class TestPgTransferKills : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_settings.isValid());
        KvorraFixture::isolateSettingsStore(m_settings);
        QVERIFY(m_serverFolder.isValid());
        QCOMPARE(serverScript("start"), 0);
        qputenv("KVORRA_TEST_PG_ENV", QFile::encodeName(serverEnvironmentFile()));
        m_server = std::make_unique<PgServerFixture>();
        QVERIFY(m_server->isValid());
        // Every session commits without waiting for a standby unless it asks to.
        QCOMPARE(asSuperuser({QStringLiteral("ALTER SYSTEM SET synchronous_standby_names = '%1'")
                                  .arg(AbsentStandby),
                              QStringLiteral("ALTER SYSTEM SET synchronous_commit = 'local'"),
                              QStringLiteral("SELECT pg_reload_conf()")}),
                 0);
        m_server->resetDatabase();
        const QDeadlineTimer deadline(10000);
        while (m_server->pairs(QStringLiteral("SELECT current_setting('synchronous_standby_names'),"
                                              " current_setting('synchronous_commit')")) !=
               QStringList{AbsentStandby + QStringLiteral(":local")})
            QVERIFY2(!deadline.hasExpired(), "the server did not take its new settings");
    }
    void cleanupTestCase()
    {
        m_server.reset();
        serverScript("stop");
        for (auto seen = m_seen.cbegin(); seen != m_seen.cend(); ++seen)
            qInfo("%s: %d of %d", qPrintable(seen.key()), seen.value().first, seen.value().second);
    }

    // The program is killed with SIGKILL at a random delay after it announced its commit; it
    // gives way to this thread on a processor they share, so that the delay counts from the
    // announcement.
    void programKilledAtItsCommit_data()
    {
        QTest::addColumn<quint32>("seed");
        for (quint32 seed = 1; seed <= 2 * Seeds; ++seed)
            QTest::addRow("%s, seed %u", DeletesSource(seed) ? "move and delete" : "move", seed)
                << seed;
    }
    void programKilledAtItsCommit()
    {
        QFETCH(quint32, seed);
        const TransferWorld::ServerClient client(*m_server);
        QProcess child;
        {
            const SharedProcessor shared;
            child.start(
                QStringLiteral(FAULTED_TRANSFER_PROGRAM),
                {QStringLiteral("--give-way"),
                 KvorraLib::KvorraSettings::fileUnder(m_settings.path()), client.journalFile(),
                 DeletesSource(seed) ? QStringLiteral("move-delete") : QStringLiteral("move")});
            QByteArray line;
            while (line != "step commit") {
                line = readChildLine(child, ChildWaitMilliseconds);
                QVERIFY2(line.startsWith("step "), qPrintable(child.readAllStandardError()));
            }
            QThread::usleep(Delay(seed, MaxChildDelayMicroseconds));
            child.kill();
        }
        QVERIFY(child.waitForFinished(ChildWaitMilliseconds));

        const TransferWorld::FoundState found = client.found();
        VerifyFound(found);
        // The journal tells no more than the server holds: a transfer that never ended, or one
        // whose ended entry records what the server holds.
        const QList<QJsonObject> entries = client.journal();
        const QString claimed = TransferWorld::JournalAgainstFound(
            entries, TransferWorld::MoveRequest(DeletesSource(seed)), found);
        QVERIFY2(claimed.isEmpty(), qPrintable(claimed));
        count(QStringLiteral("program killed, after its commit took effect"), found.moved);
        if (found.moved)
            count(QStringLiteral("program killed after its commit took effect, after its ended "
                                 "entry"),
                  entries.size() > 1);
    }

    // The backend of the transfer's session ends at its commit: by SIGKILL, as a crash, which
    // makes the server restart every session, or by SIGTERM, as pg_terminate_backend ends it. The
    // server is back within the read-back's wait, so the command reads what it holds and says so.
    void backendKilledAtItsCommit_data()
    {
        QTest::addColumn<int>("signal");
        QTest::addColumn<int>("moment");
        QTest::addColumn<quint32>("seed");
        for (const int signal : {SIGKILL, SIGTERM}) {
            for (const Moment moment :
                 {Moment::BeforeCommitSent, Moment::WhileCommitting, Moment::CommittedUnanswered}) {
                // Killed before the COMMIT, a case has nothing random but whether it deletes.
                const quint32 seeds = moment == Moment::BeforeCommitSent ? 2 : Seeds;
                for (quint32 seed = 1; seed <= seeds; ++seed)
                    QTest::addRow("%s, %s, %s, seed %u", SignalName(signal), MomentName(moment),
                                  DeletesSource(seed) ? "move and delete" : "move", seed)
                        << signal << int(moment) << seed;
            }
        }
    }
    void backendKilledAtItsCommit()
    {
        QFETCH(int, signal);
        QFETCH(int, moment);
        QFETCH(quint32, seed);
        const TransferWorld::ServerClient client(*m_server);
        std::unique_ptr<KvorraLib::Connection> connection =
            KvorraFixture::login(TransferWorld::Client, TransferWorld::Year);
        QVERIFY(connection);
        const qint64 backend = BackendOf(*connection);
        QVERIFY(backend > 0);
        if (Moment(moment) == Moment::CommittedUnanswered) {
            QString waitForStandby = QStringLiteral("SET synchronous_commit = on");
            QVERIFY2(connection->db()->execute(waitForStandby),
                     qPrintable(connection->db()->m_error()));
        }
        TransferRequest request;
        QString error;
        QVERIFY2(TransferWorld::SourceToTarget(*connection, DeletesSource(seed),
                                               client.journalFile(), request, error),
                 qPrintable(error));
        TransferCommand command(*connection, request);
        // The killer waits from the start, so that its delay counts from the step's beginning.
        const int delay = Delay(seed, MaxBackendDelayMicroseconds);
        QSemaphore committing;
        const std::unique_ptr<QThread> killer(QThread::create([&] {
            committing.acquire();
            if (Moment(moment) == Moment::CommittedUnanswered)
                waitForStandbyWait(backend);
            QThread::usleep(delay);
            ::kill(pid_t(backend), signal);
        }));
        if (Moment(moment) != Moment::BeforeCommitSent)
            killer->start();
        bool atCommit = false;
        bool killedBeforeCommit = false;
        command.setStepHook([&](const QString &step) {
            if (step != QStringLiteral("commit"))
                return;
            atCommit = true;
            if (Moment(moment) == Moment::BeforeCommitSent)
                killedBeforeCommit = ::kill(pid_t(backend), signal) == 0 && WaitUntilGone(backend);
            else
                committing.release();
        });
        const TransferResult result = command.run();
        // A killer still waiting for the commit ends now.
        committing.release();
        killer->wait();
        QVERIFY(atCommit);
        connection.reset();

        const TransferWorld::FoundState found = client.found();
        VerifyFound(found);
        QVERIFY(result.outcome);
        QVERIFY2(*result.outcome != Outcome::Unknown, qPrintable(result.outcomeLine));
        verifyReported(client, request, result, found);
        switch (Moment(moment)) {
        case Moment::BeforeCommitSent:
            QVERIFY(killedBeforeCommit);
            QCOMPARE(*result.outcome, Outcome::RolledBack);
            break;
        case Moment::CommittedUnanswered:
            // The transfer was never told of its commit: it read it back.
            QVERIFY2(!result.failure.isEmpty(), qPrintable(result.log));
            QCOMPARE(*result.outcome, Outcome::Done);
            break;
        case Moment::WhileCommitting:
            break;
        }
        const QString kind = QStringLiteral("%1, %2").arg(
            QLatin1String(SignalName(signal)), QLatin1String(MomentName(Moment(moment))));
        count(kind + QStringLiteral(", after the commit took effect"), found.moved);
        if (found.moved)
            count(kind + QStringLiteral(", after the commit took effect, before it was answered"),
                  !result.failure.isEmpty());
    }

    // The whole server goes down at the commit (the transfer's session ends, its transaction
    // rolled back) and comes back within the read-back's wait, or stays down past it: the command
    // reads what the server holds, or says that it could not, and why.
    void serverDownAtItsCommit_data()
    {
        QTest::addColumn<bool>("backInTime");
        QTest::newRow("back within the read-back's wait") << true;
        QTest::newRow("down past the read-back's wait") << false;
    }
    void serverDownAtItsCommit()
    {
        QFETCH(bool, backInTime);
        const TransferWorld::ServerClient client(*m_server);
        std::unique_ptr<KvorraLib::Connection> connection =
            KvorraFixture::login(TransferWorld::Client, TransferWorld::Year);
        QVERIFY(connection);
        TransferRequest request;
        QString error;
        QVERIFY2(
            TransferWorld::SourceToTarget(*connection, true, client.journalFile(), request, error),
            qPrintable(error));
        TransferCommand command(*connection, request);
        std::unique_ptr<QThread> restarter;
        bool stopped = false;
        QElapsedTimer sinceStop;
        command.setStepHook([&](const QString &step) {
            if (step != QStringLiteral("commit"))
                return;
            stopped = serverScript("pause") == 0;
            sinceStop.start();
            if (!backInTime)
                return;
            restarter.reset(QThread::create([this] {
                QThread::msleep(DownMilliseconds);
                serverScript("resume");
            }));
            restarter->start();
        });
        const TransferResult result = command.run();
        const qint64 waited = sinceStop.elapsed();
        if (restarter)
            restarter->wait();
        else
            QCOMPARE(serverScript("resume"), 0);
        connection.reset();

        QVERIFY(stopped);
        const TransferWorld::FoundState found = client.found();
        VerifyFound(found);
        QVERIFY(!found.moved);
        QVERIFY(result.outcome);
        if (backInTime) {
            QCOMPARE(*result.outcome, Outcome::RolledBack);
            verifyReported(client, request, result, found);
            return;
        }
        QCOMPARE(*result.outcome, Outcome::Unknown);
        // It gave up after its wait: the stop itself, a try begun at the end and the journal
        // take a little more.
        QVERIFY2(waited >= ReadBackRetrySeconds * 1000 &&
                     waited < (ReadBackRetrySeconds + GiveUpMarginSeconds) * 1000,
                 qPrintable(QString::number(waited)));
        const QList<QJsonObject> entries = client.journal();
        const QString mismatch = TransferWorld::ResultAgainstFound(result, entries, request, found);
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
        const QString failure =
            TransferWorld::EndedEntry(entries)[u"readBack"][u"failure"].toString();
        QVERIFY2(failure.contains(
                     QStringLiteral("Prøvd på nytt i %1 sekunder").arg(ReadBackRetrySeconds)),
                 qPrintable(failure));
        QVERIFY2(result.outcomeLine.contains(failure), qPrintable(result.outcomeLine));
    }

private:
    QString serverDirectory() const { return m_serverFolder.filePath(QStringLiteral("server")); }
    QString serverEnvironmentFile() const
    {
        return serverDirectory() + QStringLiteral("/server.env");
    }
    int serverScript(const char *action) const
    {
        return QProcess::execute(QStringLiteral("bash"),
                                 {QStringLiteral(PG_TEST_SERVER_SCRIPT),
                                  QString::fromLatin1(action), serverDirectory()});
    }

    // Runs each statement as the server's superuser through psql, which finds the server and the
    // superuser's password file in the environment the server script wrote; psql's exit code.
    int asSuperuser(const QStringList &statements) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        QFile file(serverEnvironmentFile());
        if (!file.open(QIODevice::ReadOnly))
            return -1;
        for (const QByteArray &line : file.readAll().split('\n')) {
            const qsizetype equals = line.indexOf('=');
            if (equals > 0)
                environment.insert(QString::fromUtf8(line.left(equals)),
                                   QString::fromUtf8(line.mid(equals + 1)));
        }
        QStringList arguments{QStringLiteral("-X"), QStringLiteral("-q"),
                              QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                              QStringLiteral("-d"), QStringLiteral("postgres")};
        for (const QString &statement : statements)
            arguments << QStringLiteral("-c") << statement;
        QProcess psql;
        psql.setProcessEnvironment(environment);
        psql.start(QStringLiteral("psql"), arguments);
        if (!psql.waitForFinished(ChildWaitMilliseconds))
            return -1;
        if (psql.exitCode() != 0)
            qWarning("psql: %s", psql.readAllStandardError().constData());
        return psql.exitCode();
    }

    // Until the backend waits for the standby after making its commit durable, or a few seconds.
    void waitForStandbyWait(qint64 backend) const
    {
        const QString waiting =
            QStringLiteral("SELECT wait_event, 0 FROM pg_stat_activity WHERE pid = %1")
                .arg(backend);
        const QDeadlineTimer deadline(5000);
        while (m_server->pairs(waiting) != QStringList{QStringLiteral("SyncRep:0")} &&
               !deadline.hasExpired())
            QThread::msleep(1);
    }

    // What the command told and recorded is what the server holds; after a failure, the
    // journal's ended entry names the commit and what was read back.
    static void verifyReported(const TransferWorld::ServerClient &client,
                               const TransferRequest &request, const TransferResult &result,
                               const TransferWorld::FoundState &found)
    {
        const QList<QJsonObject> entries = client.journal();
        const QString mismatch = TransferWorld::ResultAgainstFound(result, entries, request, found);
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch + u'\n' + result.log));
        const QJsonObject ended = TransferWorld::EndedEntry(entries);
        if (result.failure.isEmpty()) {
            QVERIFY(ended[u"readBack"].isNull());
            return;
        }
        QCOMPARE(ended[u"failedStep"].toString(), QStringLiteral("commit"));
        const QJsonObject readBack = ended[u"readBack"].toObject();
        QVERIFY2(!readBack.contains(u"failure") && readBack.contains(u"sourceExists"),
                 qPrintable(QJsonDocument(readBack).toJson()));
        QCOMPARE(readBack[u"sourceExists"].toBool(), !found.deleted);
    }

    // Counts how often what the key names was so, for the run's summary.
    void count(const QString &key, bool so)
    {
        QPair<int, int> &seen = m_seen[key];
        seen.first += so ? 1 : 0;
        ++seen.second;
    }

    QTemporaryDir m_settings;
    QTemporaryDir m_serverFolder;
    std::unique_ptr<PgServerFixture> m_server;
    QMap<QString, QPair<int, int>> m_seen;
};

QTEST_GUILESS_MAIN(TestPgTransferKills)
#include "test_pg_transfer_kills.moc"
