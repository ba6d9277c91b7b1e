// The transfer's transaction against a second program working on the same client: at each step
// of the transfer another connection tries to change what the transfer checked, or holds its own
// transaction open across the whole transfer. Either the other program is kept out and the
// transfer commits soundly, or the transfer fails with the busy text and nothing changed; no
// transaction ever refers to a setting that does not exist.
#pragma once

#include "child_process.h"
#include "dialog_cases.h"
#include "kvorra_settings.h"
#include "running_on_windows.h"
#include "sample_rows.h"
#include "setting_lookup.h"
#include "transfer_command.h"
#include "transfer_statements.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QThread>

namespace {

using Part = ClientStore::Part;

// Year 2025 of client 1001 refers to the target and another setting, never to the source.
const QStringList RaceYear2025Rows = {
    "INSERT INTO TransPayroll (id, GridColRef, EmployeeNo, TransDate, AmountCents) VALUES"
    " (1, 200, 11, '2025-06-30', 100000), (2, 600, 12, '2025-06-30', 200000)",
    "INSERT INTO TransInvoice (id, GridColRef, EmployeeNo, InvoiceNo, TransDate, AmountCents)"
    " VALUES (1, 600, 11, 8001, '2025-06-30', 5000)"};
constexpr int ChildWaitMs = 60000;
const QString AddPayrollReferringTo150 =
    "INSERT INTO TransPayroll (id, GridColRef, EmployeeNo, TransDate, AmountCents)"
    " VALUES (99, 150, 19, '2026-01-31', 100)";

} // namespace

class TestTransferRaces : public DialogCases
{
    Q_OBJECT

public:
    explicit TestTransferRaces(DialogBackend backend)
        : DialogCases(backend, CaseStart::SampleClients)
    {
    }

private slots:
    // Another program tries a change at the step named, while the transfer holds its locks.
    void raceAtStep_data()
    {
        QTest::addColumn<bool>("wal");
        QTest::addColumn<QString>("step");
        QTest::addColumn<int>("part");
        QTest::addColumn<int>("year");
        QTest::addColumn<QString>("change");
        for (const bool wal : journalModes()) {
            const auto row = [wal](const char *name) -> QTestData & { return newRow(wal, name); };
            row("target deleted before the first update")
                << "updatePayroll" << int(Part::Client) << 2026
                << "DELETE FROM Payroll WHERE id = 200";
            row("target's transactions moved away before the first update")
                << "updatePayroll" << int(Part::Year) << 2026
                << "UPDATE TransPayroll SET GridColRef = 600 WHERE GridColRef = 200";
            row("transaction referring to the source added before the delete")
                << "delete" << int(Part::Year) << 2026 << AddPayrollReferringTo150;
            row("transaction referring to the source added in another year before the delete")
                << "delete" << int(Part::Year) << 2025 << AddPayrollReferringTo150;
            row("transactions moved back onto the source before the delete")
                << "delete" << int(Part::Year) << 2026
                << "UPDATE TransInvoice SET GridColRef = 150 WHERE id = 4";
            row("source changed before the commit")
                << "commit" << int(Part::Client) << 2026
                << "UPDATE Payroll SET SalaryType = '999' WHERE id = 150";
        }
    }
    void raceAtStep()
    {
        QFETCH(bool, wal);
        QFETCH(QString, step);
        QFETCH(int, part);
        QFETCH(int, year);
        QFETCH(QString, change);
        if (wal)
            useWal();
        TransferCommand command = transfer();
        std::optional<bool> changed;
        command.setStepHook([&](const QString &reached) {
            if (reached == step)
                changed = m_fixture->store().connect(Part(part), 1001, year)->tryRun(change);
        });
        const TransferResult result = command.run();

        QVERIFY2(result.failure.isEmpty(), qPrintable(result.failure));
        QCOMPARE(changed, std::optional<bool>(false));
        verifyRows(m_fixture->store(), PayrollRowsMoved, InvoiceRowsMoved,
                   Without(SettingsBefore, "150:120"));
        verifySound(QStringLiteral("committed"));
    }

    // Another program holds a transaction open across the whole transfer, longer than the
    // transfer waits: the transfer fails with the busy text, and nothing is changed.
    void transactionHeldOpen_data()
    {
        QTest::addColumn<bool>("wal");
        QTest::addColumn<int>("part");
        QTest::addColumn<int>("year");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("failedStep");
        for (const bool wal : journalModes()) {
            const auto row = [wal](const char *name) -> QTestData & { return newRow(wal, name); };
            row("uncommitted transaction referring to the source in the year")
                << int(Part::Year) << 2026 << AddPayrollReferringTo150 << "begin";
            row("uncommitted change of the target setting")
                << int(Part::Client) << 2026
                << "UPDATE Payroll SET SalaryType = SalaryType WHERE id = 200"
                << "begin";
            // A transfer that deletes holds every year from its begin.
            row("uncommitted transaction referring to the source in another year")
                << int(Part::Year) << 2025 << AddPayrollReferringTo150 << "begin";
        }
    }
    void transactionHeldOpen()
    {
        QFETCH(bool, wal);
        QFETCH(int, part);
        QFETCH(int, year);
        QFETCH(QString, change);
        QFETCH(QString, failedStep);
        if (wal)
            useWal();
        const auto other = m_fixture->store().connect(Part(part), 1001, year);
        QVERIFY(other->tryRun(m_backend == DialogBackend::Sqlite ? "BEGIN IMMEDIATE" : "BEGIN"));
        QVERIFY(other->tryRun(change));
        const TransferResult result = transfer().run();
        QVERIFY(other->tryRun("COMMIT"));

        QVERIFY2(result.failure.startsWith(BusyStart), qPrintable(result.failure));
        QCOMPARE(result.outcome, std::optional(Journal::Outcome::RolledBack));
        QCOMPARE(result.failureLines().last(), RolledBackLine);
        verifyRows(m_fixture->store(),
                   year == 2026 && part == int(Part::Year)
                       ? PayrollRowsBefore + QStringList{"99:150"}
                       : PayrollRowsBefore,
                   InvoiceRowsBefore, SettingsBefore);
        verifySound(QStringLiteral("rolled back"), failedStep);
    }

    // Another program changes the unused setting 101 after the dialog described it; the delete
    // that runs without a move looks it up again inside its transaction and keeps it.
    void deleteAloneRefusesAChangedSource_data() { addJournalModes(); }
    void deleteAloneRefusesAChangedSource()
    {
        QFETCH(bool, wal);
        skipWithoutOtherPrograms();
        if (wal)
            useWal();
        TransferCommand command = transfer(101, 777, false);
        m_fixture->store().runInOtherProgram(
            Part::Client, 1001, 2026, {"UPDATE Payroll SET SalaryType = '102' WHERE id = 101"});
        const TransferResult result = command.run();

        QCOMPARE(result.outcome, std::optional(Journal::Outcome::Refused));
        QVERIFY2(result.failure.contains("lønnsinnstilling 101 (FRA gridcol) er endret etter at "
                                         "den ble slått opp"),
                 qPrintable(result.failure));
        verifyRows(m_fixture->store(), PayrollRowsBefore, InvoiceRowsBefore,
                   QStringList(SettingsBefore).replaceInStrings("101:101", "101:102"));
        verifySound(QStringLiteral("refused"), QStringLiteral("recheck"));
    }

    // Another program makes the year 2027, a row of which refers to the source, once the
    // transfer has listed and counted the years: the delete counts it too, and keeps the source.
    // Where the delete commits apart the move stays done.
    void yearMadeDuringTheTransferIsCounted_data() { addJournalModes(); }
    void yearMadeDuringTheTransferIsCounted()
    {
        QFETCH(bool, wal);
        skipWithoutOtherPrograms();
        if (wal)
            useWal();
        TransferCommand command = transfer(150, 200, true);
        command.setStepHook([&](const QString &step) {
            if (step == QStringLiteral("delete"))
                m_fixture->store().runInOtherProgram(Part::Year, 1001, 2027,
                                                     {AddPayrollReferringTo150}, true);
        });
        const TransferResult result = command.run();

        QVERIFY2(result.failure.contains(QStringLiteral("År 2027: 1 lønnstransaksjon og 0 "
                                                        "fakturatransaksjoner.")),
                 qPrintable(result.failure));
        const bool moveKept = deleteCommitsApart();
        QCOMPARE(result.outcome, std::optional(moveKept ? Journal::Outcome::MovedSourceKept
                                                        : Journal::Outcome::Refused));
        verifyRows(m_fixture->store(), moveKept ? PayrollRowsMoved : PayrollRowsBefore,
                   moveKept ? InvoiceRowsMoved : InvoiceRowsBefore, SettingsBefore);
        verifySound(Journal::RecordedOutcome(*result.outcome), QStringLiteral("deleteGuard"),
                    {2025, 2026, 2027});
    }

    // Two copies of the program, connected to different years, each move and delete a setting
    // the other does not use. Both take the client's locks first and the years in ascending
    // order, so the later waits for the earlier to end instead of each holding what the other
    // waits for; both complete.
    void copiesOnOtherYearsBothDelete_data() { addJournalModes(); }
    void copiesOnOtherYearsBothDelete()
    {
        QFETCH(bool, wal);
        skipWithoutOtherPrograms();
        const ClientStore &store = m_fixture->store();
        store.run(Part::Client, 1001, 2026,
                  "INSERT INTO Payroll (id, SalaryType, ActivitiesRef) VALUES (700, '700', 1),"
                  " (710, '710', 2)");
        store.run(Part::Year, 1001, 2025,
                  "INSERT INTO TransPayroll (id, GridColRef, EmployeeNo, TransDate, AmountCents)"
                  " VALUES (7, 700, 17, '2025-07-31', 700)");
        if (wal)
            useWal();
        const QTemporaryDir home;
        setChildSettings(home.filePath(QStringLiteral("config")));
        QProcess second;
        second.setProcessEnvironment(childEnvironment(home.path()));
        second.start(QStringLiteral(SECOND_COPY_PROGRAM),
                     {QStringLiteral("1001"), QStringLiteral("2025"), m_fixture->journalFolder()});
        second.write("connect\n");
        QCOMPARE(readChildLine(second, ChildWaitMs), QByteArray("ran"));
        TransferCommand command = transfer(150, 200, true);
        // Once this transfer holds its locks, the second copy's transfer begins and waits.
        bool asked = false;
        command.setStepHook([&](const QString &step) {
            if (step != QStringLiteral("deleteGuard") || std::exchange(asked, true))
                return;
            second.write("transfer-delete 700 710\n");
            second.waitForBytesWritten(ChildWaitMs);
            QThread::msleep(1500);
        });
        const TransferResult result = command.run();
        const QByteArray told = readChildLine(second, ChildWaitMs);
        second.closeWriteChannel();
        QVERIFY(second.waitForFinished(ChildWaitMs));

        const QByteArray secondFailure = second.readAllStandardError();
        QVERIFY2(result.failure.isEmpty(), qPrintable(result.failure));
        QVERIFY2(told == "ran" && second.exitCode() == 0, secondFailure.constData());
        QStringList settings = Without(SettingsBefore, "150:120");
        settings.insert(settings.indexOf("1501:151"), "710:710");
        verifyRows(store, PayrollRowsMoved, InvoiceRowsMoved, settings);
        QCOMPARE(store.pairs(Part::Year, 1001, 2025,
                             "SELECT id, GridColRef FROM TransPayroll WHERE id = 7"),
                 QStringList{"7:710"});
    }

private:
    void addData() override
    {
        m_fixture->store().createYear(1001, 2025, RaceYear2025Rows);
        // The server waits for a lock as long as a site's setting says: here 2 seconds.
        KvorraLib::KvorraSettings().setValue(KvorraLib::KvorraSettings::lockTimeoutKey, 2);
    }
    void endCase() override { m_connection.reset(); }

    // SQLite runs every case with a rollback journal and in WAL mode.
    QList<bool> journalModes() const
    {
        return m_backend == DialogBackend::Sqlite ? QList<bool>{false, true} : QList<bool>{false};
    }
    static QTestData &newRow(bool wal, const char *name)
    {
        return QTest::addRow("%s%s", wal ? "WAL, " : "", name) << wal;
    }
    // The other programs are the engines' command-line programs and a second copy of this one.
    static void skipWithoutOtherPrograms()
    {
        if (RunningOnWindows())
            QSKIP("The engines' command-line programs are not there under Windows");
    }
    void addJournalModes() const
    {
        QTest::addColumn<bool>("wal");
        for (const bool wal : journalModes())
            QTest::addRow("%s", wal ? "WAL" : "rollback journal") << wal;
    }

    void useWal()
    {
        for (const qint32 year : {2025, 2026})
            m_fixture->store().run(Part::Year, 1001, year, "PRAGMA journal_mode = WAL");
        m_fixture->store().run(Part::Client, 1001, 2026, "PRAGMA journal_mode = WAL");
    }

    // A transfer of from to `to` that deletes from, on a connection of 2026 of its own, both
    // described as they are now; without move only the delete.
    TransferCommand transfer(qint32 from = 150, qint32 to = 200, bool move = true)
    {
        std::unique_ptr<KvorraLib::LoginComponent> login = m_fixture->realKvorra();
        if (!login->Loginn(1001, {}, {}, m_connection, 2026))
            QTest::qFail(qPrintable(login->m_error()), __FILE__, __LINE__);
        TransferRequest request;
        request.clientNumber = 1001;
        request.year = 2026;
        QString error;
        if (!DescribeSetting(*m_connection->db(), from, &request.fromDescription, &error) ||
            !DescribeSetting(*m_connection->db(), to, &request.toDescription, &error))
            QTest::qFail(qPrintable(error), __FILE__, __LINE__);
        request.from = {from,
                        request.fromDescription ? request.fromDescription->shown() : QString()};
        request.to = {to, request.toDescription ? request.toDescription->shown() : QString()};
        request.move = move;
        request.deleteSource = true;
        request.journalFile = journalFile();
        return TransferCommand(*m_connection, request);
    }

    QString journalFile() const
    {
        return m_fixture->journalFolder() + QStringLiteral("/races.jsonl");
    }

    // No transaction of any of years refers to a setting that does not exist, the files are
    // whole, and the journal's last entry ends the transfer with outcome at failedStep.
    void verifySound(const QString &outcome, const QString &failedStep = QString(),
                     const QList<qint32> &years = {2025, 2026})
    {
        const ClientStore &store = m_fixture->store();
        QStringList settings;
        for (const QString &pair :
             store.pairs(Part::Client, 1001, 2026, "SELECT id, 0 FROM Payroll"))
            settings.append(pair.section(u':', 0, 0));
        for (const qint32 year : years) {
            for (const char *table : {"TransPayroll", "TransInvoice"}) {
                const QStringList rows =
                    store.pairs(Part::Year, 1001, year,
                                QStringLiteral("SELECT id, GridColRef FROM %1").arg(table));
                for (const QString &row : rows)
                    QVERIFY2(settings.contains(row.section(u':', 1)),
                             qPrintable(QStringLiteral("%1 %2 row %3 refers to no setting")
                                            .arg(year)
                                            .arg(table, row)));
            }
            if (m_backend == DialogBackend::Sqlite)
                QCOMPARE(store.pairs(Part::Year, 1001, year,
                                     "SELECT integrity_check, 0 FROM pragma_integrity_check"),
                         QStringList{"ok:0"});
        }
        if (m_backend == DialogBackend::Sqlite)
            QCOMPARE(store.pairs(Part::Client, 1001, 2026,
                                 "SELECT integrity_check, 0 FROM pragma_integrity_check"),
                     QStringList{"ok:0"});

        QFile journal(journalFile());
        QVERIFY(journal.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = journal.readAll().trimmed().split('\n');
        const QJsonObject ended = QJsonDocument::fromJson(lines.last()).object();
        QCOMPARE(ended[u"entry"].toString(), QStringLiteral("ended"));
        QCOMPARE(ended[u"outcome"].toString(), outcome);
        QCOMPARE(ended[u"failedStep"].toString(), failedStep);
    }

    std::unique_ptr<KvorraLib::Connection> m_connection;
};
