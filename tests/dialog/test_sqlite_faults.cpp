// The transfer on SQLite files that fail under it: locked by another program, read-only, deleted
// or replaced while connected. Each case ends on the "FEIL - " path with the rollback's line, and
// the rows show that nothing was changed, whichever step failed.
#include "dialog_cases.h"
#include "running_on_windows.h"
#include "sample_rows.h"
#include "transfer_command.h"
#include "transfer_statements.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

namespace {

enum class Fault { Locked, ReadOnly, Deleted, Replaced };
using Part = ClientStore::Part;

const QString MovePayroll = Sent::MovePayroll(150, 200);
const QString MoveInvoice = Sent::MoveInvoice(150, 200);
const QString DeleteSource = Sent::DeleteSetting(150);
// Both settings looked up again before the move.
const QStringList Recheck = Sent::Lookups(150) + Sent::Lookups(200);
const QString StartLine = QStringLiteral("Starter overføring FRA gridcol 150 TIL 200");
const QString MovedLines =
    QStringLiteral("\r\n- Lønnstranser er oppdatert\r\n- Fakturatranser er oppdatert");
const QString DeleteLine = QStringLiteral("\r\nSletter lønnsinnstilling/gridcol 150");

// The busy wait the component allows another program's write, and a generous bound above it.
constexpr qint64 BusyWaitMs = 5000;
constexpr qint64 BusyWaitBoundMs = 30000;

bool isWritable(const QString &path)
{
    QFile probe(path);
    return probe.open(QIODevice::ReadWrite);
}

} // namespace

class TestSqliteFaults : public DialogCases
{
    Q_OBJECT

public:
    TestSqliteFaults() : DialogCases(DialogBackend::Sqlite, CaseStart::Connected) {}

private slots:
    void faultDuringTheTransfer_data()
    {
        QTest::addColumn<int>("fault");
        QTest::addColumn<int>("part");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<QString>("logBeforeFailure");
        QTest::addColumn<QStringList>("payrollRows");
        QTest::addColumn<QStringList>("invoiceRows");
        QTest::addColumn<QStringList>("settings");
        const QStringList all = Recheck + QStringList{MovePayroll, MoveInvoice} +
                                Sent::CountReferences(150) +
                                QStringList{Sent::ReadSetting(150), DeleteSource};
        const QString beforeDelete = StartLine + MovedLines + DeleteLine;
        // A fault that the transaction meets at its start (a lock not had, a file it cannot
        // write, a file gone from under the connection) sends no statement of the transfer.
        const QStringList none;

        QTest::newRow("year file locked")
            << int(Fault::Locked) << int(Part::Year) << "database is locked" << none << StartLine
            << PayrollRowsBefore << InvoiceRowsBefore << SettingsBefore;
        QTest::newRow("client file locked")
            << int(Fault::Locked) << int(Part::Client) << "database is locked" << none << StartLine
            << PayrollRowsBefore << InvoiceRowsBefore << SettingsBefore;
        // A file that cannot be written refuses the write lock the transaction takes first.
        QTest::newRow("year file read-only")
            << int(Fault::ReadOnly) << int(Part::Year) << "readonly database" << none << StartLine
            << PayrollRowsBefore << InvoiceRowsBefore << SettingsBefore;
        QTest::newRow("client file read-only")
            << int(Fault::ReadOnly) << int(Part::Client) << "readonly database" << none << StartLine
            << PayrollRowsBefore << InvoiceRowsBefore << SettingsBefore;
        // Written into a file that no longer has a name, the work would be lost while the log
        // reported it done.
        QTest::newRow("year file deleted")
            << int(Fault::Deleted) << int(Part::Year) << "er slettet, flyttet eller erstattet"
            << none << StartLine << QStringList() << QStringList() << SettingsBefore;
        QTest::newRow("client file deleted")
            << int(Fault::Deleted) << int(Part::Client) << "er slettet, flyttet eller erstattet"
            << none << StartLine << PayrollRowsBefore << InvoiceRowsBefore << QStringList();
        QTest::newRow("year file replaced by a copy")
            << int(Fault::Replaced) << int(Part::Year) << "er slettet, flyttet eller erstattet"
            << none << StartLine << PayrollRowsBefore << InvoiceRowsBefore << SettingsBefore;
        QTest::newRow("client file replaced by a copy")
            << int(Fault::Replaced) << int(Part::Client) << "er slettet, flyttet eller erstattet"
            << none << StartLine << PayrollRowsBefore << InvoiceRowsBefore << SettingsBefore;
    }
    void faultDuringTheTransfer()
    {
        QFETCH(int, fault);
        QFETCH(int, part);
        QFETCH(QString, message);
        QFETCH(QStringList, statements);
        QFETCH(QString, logBeforeFailure);
        QFETCH(QStringList, payrollRows);
        QFETCH(QStringList, invoiceRows);
        QFETCH(QStringList, settings);
        const QString cannotBeMade = inject(Fault(fault), Part(part));
        if (!cannotBeMade.isEmpty())
            QSKIP(qPrintable(cannotBeMade));
        if (QTest::currentTestFailed())
            return;

        m_fixture->trace.statements.clear();
        m_fixture->boxes.asked.clear();
        m_fixture->boxes.answerNext(MessageBoxes::Answer::Yes);
        m_fixture->boxes.answerNext(MessageBoxes::Answer::Ok);
        // The confirmation reads its counts before it is shown, meeting the fault too; the
        // transfer starts once it is answered.
        QElapsedTimer clock;
        qsizetype readForTheConfirmation = -1;
        m_fixture->boxes.onAsk = [&](const MessageBoxes::Request &) {
            if (readForTheConfirmation < 0) {
                readForTheConfirmation = m_fixture->trace.statements.size();
                clock.start();
            }
        };
        m_fixture->driver().click("cmdTransfer");
        const qint64 elapsed = clock.elapsed();

        const QStringList confirmationReads =
            m_fixture->trace.statements.first(readForTheConfirmation);
        QVERIFY2(Sent::CountReferences(150).mid(0, confirmationReads.size()) == confirmationReads,
                 qPrintable(confirmationReads.join(u'\n')));
        QCOMPARE(m_fixture->trace.statements.mid(readForTheConfirmation), statements);
        QCOMPARE(m_fixture->boxes.asked.size(), 2);
        const QString shown = m_fixture->boxes.asked.at(1).text;
        const QString rolledBack = "\n\n" + RolledBackText;
        QVERIFY2(shown.endsWith(rolledBack), qPrintable(shown));
        const QString failure = shown.chopped(rolledBack.size());
        QVERIFY2(failure.contains(message), qPrintable(failure));
        QCOMPARE(m_fixture->driver().label("lblTransferStatus")->text(),
                 logBeforeFailure + "\r\nFEIL - " + failure + "\r\n" + RolledBackText);
        if (Fault(fault) == Fault::Locked) {
            QVERIFY2(elapsed >= BusyWaitMs - 500 && elapsed < BusyWaitBoundMs,
                     qPrintable(QString::number(elapsed)));
            m_lockHolder->run(QStringLiteral("ROLLBACK"));
        }
        QCOMPARE(rows(Part::Year, "SELECT id, GridColRef FROM TransPayroll ORDER BY id"),
                 payrollRows);
        QCOMPARE(rows(Part::Year, "SELECT id, GridColRef FROM TransInvoice ORDER BY id"),
                 invoiceRows);
        QCOMPARE(rows(Part::Client, "SELECT id, SalaryType FROM Payroll ORDER BY id"), settings);
        verifyTheDialogRecovers(Fault(fault));
    }

private:
    void startCase() override
    {
        m_fixture->driver().paste("txtGrid_FROM", "150");
        m_fixture->driver().paste("txtGRID_to", "200");
        m_fixture->driver().control<QCheckBox>("chkDelete")->setChecked(true);
    }
    void endCase() override
    {
        for (const QString &file : std::as_const(m_immutableFiles))
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), file});
        m_immutableFiles.clear();
        m_lockHolder.reset();
    }

    QString file(Part part) const
    {
        const QDir folder(m_fixture->dataFolder());
        return folder.filePath(part == Part::Client ? KvorraLib::sqliteClientFileName(1001)
                                                    : KvorraLib::sqliteYearFileName(1001, 2026));
    }

    // The rows of a file that is still there; none for a file that is gone.
    QStringList rows(Part part, const char *query) const
    {
        if (!QFile::exists(file(part)))
            return {};
        return m_fixture->store().pairs(part, 1001, 2026, QString::fromLatin1(query));
    }

    // Why this fault cannot be made here; empty once it is made.
    QString inject(Fault fault, Part part)
    {
        if ((fault == Fault::Deleted || fault == Fault::Replaced) && RunningOnWindows())
            return QStringLiteral("Windows lets no program delete or replace a file SQLite holds");
        const QString path = file(part);
        switch (fault) {
        case Fault::Locked:
            // Another program's write transaction, begun and not yet committed.
            m_lockHolder = std::make_unique<SqliteFile>(path);
            m_lockHolder->run(QStringLiteral("BEGIN IMMEDIATE"));
            break;
        case Fault::ReadOnly:
            // A file is opened read-only when it cannot be written at login.
            m_fixture->driver().click("cmdConnect");
            if (!makeReadOnly(path))
                return QStringLiteral(
                    "This user can write any file here (root without the immutable flag)");
            m_fixture->driver().click("cmdConnect");
            break;
        case Fault::Deleted:
            if (!QFile::remove(path))
                QTest::qFail("the file cannot be deleted", __FILE__, __LINE__);
            break;
        case Fault::Replaced: {
            // A copy put in the file's place, as a restore from a backup does.
            const QString copy = path + QStringLiteral(".copy");
            if (!QFile::copy(path, copy) || !QFile::remove(path) || !QFile::rename(copy, path))
                QTest::qFail("the file cannot be replaced", __FILE__, __LINE__);
            break;
        }
        }
        return {};
    }

    // File modes do not hold back root; the immutable flag does, where the file system has it.
    bool makeReadOnly(const QString &path)
    {
        QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        // Root writes past permissions; the immutable flag stops root too.
        if (isWritable(path) &&
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path}) == 0)
            m_immutableFiles.append(path);
        return !isWritable(path);
    }

    // After the failure the user disconnects, and once the fault is gone a new connection
    // finishes the work.
    void verifyTheDialogRecovers(Fault fault)
    {
        if (fault == Fault::Deleted)
            return;
        for (const QString &immutable : std::as_const(m_immutableFiles))
            QCOMPARE(QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), immutable}),
                     0);
        m_immutableFiles.clear();
        for (const Part part : {Part::Client, Part::Year})
            QVERIFY(QFile::setPermissions(file(part), QFile::ReadOwner | QFile::WriteOwner));
        m_fixture->driver().click("cmdConnect");
        m_fixture->driver().click("cmdConnect");
        QCOMPARE(m_fixture->driver().label("lblDBstatus")->text(),
                 QStringLiteral("Koblet til database"));
        m_fixture->boxes.answerNext(MessageBoxes::Answer::Yes);
        m_fixture->driver().click("cmdTransfer");
        QVERIFY2(m_fixture->driver().label("lblTransferStatus")->text().endsWith("manuelt."),
                 qPrintable(m_fixture->driver().label("lblTransferStatus")->text()));
        QCOMPARE(rows(Part::Year, "SELECT id, GridColRef FROM TransPayroll ORDER BY id"),
                 PayrollRowsMoved);
        QCOMPARE(rows(Part::Year, "SELECT id, GridColRef FROM TransInvoice ORDER BY id"),
                 InvoiceRowsMoved);
        QVERIFY(!rows(Part::Client, "SELECT id, SalaryType FROM Payroll ORDER BY id")
                     .contains("150:120"));
    }

    std::unique_ptr<SqliteFile> m_lockHolder;
    QStringList m_immutableFiles;
};

QTEST_MAIN(TestSqliteFaults)
#include "test_sqlite_faults.moc"
