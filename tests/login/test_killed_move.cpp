// A program killed (SIGKILL) in the middle of a heavy move: opened again through the login
// component, the year file holds every row on either the source or the target, all of the
// statement's rows on the same side, and passes SQLite's integrity check.
#include "child_process.h"
#include "kvorra_fixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

namespace {

constexpr qint32 Client = 1001;
constexpr qint32 Year = 2026;
constexpr int Source = 150;
constexpr int Target = 200;
constexpr int Untouched = 600;
// Every tenth row stays on a setting the move does not touch.
constexpr int HeavyRows = 200000;
constexpr int MovedRows = HeavyRows - HeavyRows / 10;
constexpr int WaitMs = 120000;

enum class KillAt { Never, JournalWritten, HalfTime };

// What the year file holds after the move, read through the component.
struct YearState
{
    qint64 onSource = 0;
    qint64 onTarget = 0;
    qint64 untouched = 0;
    qint64 total = 0;
    qint64 amountSum = 0;
    QString yearIntegrity;
    QString clientIntegrity;
};

} // namespace

class TestKilledMove : public QObject
{
    Q_OBJECT

private slots:
    // The heavy year is built once and copied for each case.
    void initTestCase()
    {
        KvorraFixture::isolateSettingsStore(m_settings);
        m_template = std::make_unique<KvorraFixture>();
        m_template->createClient(Client, {QStringLiteral("INSERT INTO Payroll (id, SalaryType)"
                                                         " VALUES (150, '120'), (200, '130'),"
                                                         " (600, '610')")});
        m_template->createYear(
            Client, Year,
            {QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n"
                            " WHERE i < %1)"
                            " INSERT INTO TransPayroll"
                            " (id, GridColRef, EmployeeNo, TransDate, AmountCents)"
                            " SELECT i, CASE WHEN i % 10 = 0 THEN %2 ELSE %3 END, i % 500,"
                            " '2026-01-31', i FROM n")
                 .arg(HeavyRows)
                 .arg(Untouched)
                 .arg(Source)});
        m_amountSum = qint64(HeavyRows) * (HeavyRows + 1) / 2;
    }

    void killedMidStatement_data()
    {
        QTest::addColumn<int>("killAt");
        // Runs first: its time sets the moment of the half-time kill.
        QTest::newRow("not killed") << int(KillAt::Never);
        QTest::newRow("killed once the rollback journal is written") << int(KillAt::JournalWritten);
        QTest::newRow("killed at half the statement's time") << int(KillAt::HalfTime);
    }
    void killedMidStatement()
    {
        QFETCH(int, killAt);
        QTemporaryDir home;
        const QString folder = home.filePath(QStringLiteral("data"));
        const QString yearFile = QDir(folder).filePath(KvorraLib::sqliteYearFileName(Client, Year));
        QProcess child;
        startMoveOnCopy(child, home.path(), folder);
        if (QTest::currentTestFailed())
            return;
        QElapsedTimer clock;
        clock.start();
        switch (KillAt(killAt)) {
        case KillAt::Never:
            QVERIFY(child.waitForFinished(WaitMs));
            m_moveMs = clock.elapsed();
            qInfo("The uninterrupted move of %d rows took %lld ms", MovedRows, m_moveMs);
            QCOMPARE(child.exitStatus(), QProcess::NormalExit);
            QCOMPARE(child.exitCode(), 0);
            QCOMPARE(child.readAllStandardOutput().trimmed(), QByteArray("done"));
            break;
        case KillAt::JournalWritten:
            QVERIFY(waitForFile(yearFile + QStringLiteral("-journal"), clock));
            killAndVerifyItDied(child);
            break;
        case KillAt::HalfTime:
            QVERIFY2(m_moveMs > 0, "the uninterrupted move must run first");
            killWithinTheMove(child, home.path(), folder);
            break;
        }
        if (QTest::currentTestFailed())
            return;

        const YearState state = readAgain(folder);
        QCOMPARE(state.yearIntegrity, QStringLiteral("ok"));
        QCOMPARE(state.clientIntegrity, QStringLiteral("ok"));
        QCOMPARE(state.total, qint64(HeavyRows));
        QCOMPARE(state.untouched, qint64(HeavyRows / 10));
        QCOMPARE(state.amountSum, m_amountSum);
        // The statement's rows stay together: all on the source or all on the target.
        QCOMPARE(state.onSource + state.onTarget, qint64(MovedRows));
        QVERIFY2(state.onSource == 0 || state.onTarget == 0,
                 qPrintable(QStringLiteral("%1 rows on the source, %2 on the target")
                                .arg(state.onSource)
                                .arg(state.onTarget)));
        if (KillAt(killAt) == KillAt::Never)
            QCOMPARE(state.onTarget, qint64(MovedRows));
    }

private:
    // A fresh copy of the template's files in folder, and the move started on it: returns once
    // the child has said it started.
    void startMoveOnCopy(QProcess &child, const QString &home, const QString &folder)
    {
        QVERIFY(QDir(folder).removeRecursively());
        QVERIFY(QDir().mkpath(folder));
        for (const QString &file : m_template->files())
            QVERIFY(QFile::copy(QDir(m_template->folder()).filePath(file),
                                QDir(folder).filePath(file)));
        startMove(child, home, folder);
        const QByteArray told = readChildLine(child, WaitMs);
        QVERIFY2(told == "started", qPrintable(told + child.readAllStandardError()));
    }

    // Killed at half the uninterrupted move's time. A move that runs quicker than that one did
    // (the machine less busy) may have ended before its kill, which then shows nothing: it runs
    // again on a fresh copy and is killed sooner.
    void killWithinTheMove(QProcess &child, const QString &home, const QString &folder)
    {
        for (qint64 delay = m_moveMs / 2;; delay /= 2) {
            QThread::msleep(delay);
            child.kill();
            QVERIFY(child.waitForFinished(WaitMs));
            if (!child.readAllStandardOutput().contains("done")) {
                QCOMPARE(child.exitStatus(), QProcess::CrashExit);
                return;
            }
            QVERIFY2(delay > 1, "every move ended before its kill");
            startMoveOnCopy(child, home, folder);
            if (QTest::currentTestFailed())
                return;
        }
    }

    // The child runs with its settings store pointed at folder.
    static void startMove(QProcess &child, const QString &home, const QString &folder)
    {
        const QString config = home + QStringLiteral("/config");
        setChildDataFolder(config, folder);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
        child.setProcessEnvironment(environment);
        child.start(QStringLiteral(KILLABLE_MOVE_PROGRAM),
                    {QString::number(Client), QString::number(Year), QString::number(Source),
                     QString::number(Target)});
    }

    static bool waitForFile(const QString &path, const QElapsedTimer &clock)
    {
        while (!QFile::exists(path)) {
            if (clock.elapsed() > WaitMs)
                return false;
            QThread::usleep(100);
        }
        return true;
    }

    // The kill must land before the statement ends, or the case shows nothing.
    static void killAndVerifyItDied(QProcess &child)
    {
        child.kill();
        QVERIFY(child.waitForFinished(WaitMs));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        QVERIFY2(!child.readAllStandardOutput().contains("done"),
                 "the statement ended before the kill");
    }

    // Opens the files again as the program would and reads what they hold.
    static YearState readAgain(const QString &folder)
    {
        KvorraFixture::setSetting(KvorraLib::KvorraSettings::dataFolderKey, folder);
        const std::unique_ptr<KvorraLib::Connection> connection =
            KvorraFixture::login(Client, Year);
        if (!connection) {
            QTest::qFail("the files cannot be opened again", __FILE__, __LINE__);
            return {};
        }
        KvorraLib::Database *database = connection->db();
        const auto single = [database](const QString &statement, const QString &column) {
            QString text = statement;
            const QVariant value = database->GetSql(text, column, QVariant());
            if (!database->m_error().isEmpty())
                QTest::qFail(qPrintable(database->m_error()), __FILE__, __LINE__);
            return value;
        };
        const auto count = [&single](int gridColumn) {
            return single(QStringLiteral("SELECT COUNT(*) AS it FROM ty..TransPayroll"
                                         " WHERE GridColRef = %1")
                              .arg(gridColumn),
                          QStringLiteral("it"))
                .toLongLong();
        };
        YearState state;
        state.yearIntegrity =
            single(QStringLiteral("PRAGMA main.integrity_check"), "integrity_check").toString();
        state.clientIntegrity =
            single(QStringLiteral("PRAGMA client.integrity_check"), "integrity_check").toString();
        state.onSource = count(Source);
        state.onTarget = count(Target);
        state.untouched = count(Untouched);
        state.total = single(QStringLiteral("SELECT COUNT(*) AS it FROM ty..TransPayroll"),
                             QStringLiteral("it"))
                          .toLongLong();
        state.amountSum = single(QStringLiteral("SELECT SUM(AmountCents) AS it"
                                                " FROM ty..TransPayroll"),
                                 QStringLiteral("it"))
                              .toLongLong();
        return state;
    }

    QTemporaryDir m_settings;
    std::unique_ptr<KvorraFixture> m_template;
    qint64 m_amountSum = 0;
    qint64 m_moveMs = 0;
};

QTEST_MAIN(TestKilledMove)
#include "test_killed_move.moc"
