// SQLite files changed under the connected dialog the way an administrator's tools change them:
// a backup copied over a file in place, and a data folder or file link pointed elsewhere. Each
// runs in rollback-journal and in WAL mode; afterwards every file is checked whole, with its
// counts and sums.
#include "dialog_fixture.h"
#include "other_sqlite_program.h"
#include "running_on_windows.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace {

using Part = ClientStore::Part;

// Another program's work: rows on setting 150, enough to add pages to both tables.
const QString LateRow =
    QStringLiteral("INSERT INTO TransPayroll (GridColRef, EmployeeNo, TransDate, AmountCents)"
                   " VALUES (200, 77, '2026-05-02', 4242);");
const QStringList OtherProgramsRows = {
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300)"
    " INSERT INTO TransPayroll (GridColRef, EmployeeNo, TransDate, AmountCents)"
    " SELECT 150, 40 + i % 7, '2026-04-30', 1000 + i FROM n",
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300)"
    " INSERT INTO TransInvoice (GridColRef, EmployeeNo, InvoiceNo, TransDate, AmountCents)"
    " SELECT 150, 40 + i % 7, 9100 + i, '2026-04-30', 500 + i FROM n"};

} // namespace

class TestSqliteRestores : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_fixture = std::make_unique<DialogFixture>();
        m_fixture->createSampleClients();
    }
    void cleanup()
    {
        const bool answersUsed = m_fixture->boxes.allAnswersUsed();
        m_fixture.reset();
        QVERIFY(answersUsed);
    }

    // A backup copied over the year file while another program had added rows. In rollback-
    // journal mode that reads as another program's write, and the move runs on the restored rows.
    // In WAL mode the backup comes with its log files removed: the log the connection holds is
    // then no longer the file's, nothing is sent, and disconnecting writes none of its frames into
    // the restored file. A row another program adds after the restore stays.
    void restoredInPlace_data()
    {
        QTest::addColumn<bool>("wal");
        QTest::newRow("rollback journal") << false;
        QTest::newRow("WAL, log files removed") << true;
    }
    void restoredInPlace()
    {
        QFETCH(bool, wal);
        if (wal && RunningOnWindows())
            QSKIP("Windows lets no program delete a log file SQLite holds open");
        if (wal && sqliteProgram().isEmpty())
            QSKIP("The sqlite3 command-line program is not installed");
        if (wal)
            setWal();
        const QString year = file(Part::Year);
        const QString backup = year + QStringLiteral(".backup");
        QVERIFY(QFile::copy(year, backup));
        const QStringList restored = totals();
        openAndDescribe();

        for (const QString &row : OtherProgramsRows)
            SqliteFile(year).run(row);
        QVERIFY(totals() != restored);
        if (wal)
            for (const char *suffix : {"-wal", "-shm"})
                QVERIFY(QFile::remove(year + QLatin1String(suffix)));
        copyInPlace(backup, year);
        if (wal)
            runSqliteProgram(year, LateRow);

        m_fixture->boxes.answerNext(MessageBoxes::Answer::Yes);
        if (wal)
            m_fixture->boxes.answerNext(MessageBoxes::Answer::Ok);
        m_fixture->driver().click("cmdTransfer");
        const QString log = m_fixture->driver().label("lblTransferStatus")->text();
        if (wal) {
            QVERIFY2(
                log.contains("FEIL - Loggfilen «" + QDir::toNativeSeparators(year) +
                             "-wal» som databasen skriver "
                             "gjennom, er slettet eller erstattet mens programmet var koblet til "
                             "(stien fører nå til en annen fil)"),
                qPrintable(log));
            QVERIFY2(!log.contains("sikkerhetskopien på nytt"), qPrintable(log));
            for (const QString &statement : std::as_const(m_fixture->trace.statements))
                QVERIFY2(statement.startsWith("SELECT "), qPrintable(statement));
            // Every later statement is refused too.
            m_fixture->driver().paste("txtGrid_FROM", "151");
            QVERIFY(m_fixture->driver()
                        .label("lbl_FROM_Text")
                        ->toolTip()
                        .contains("er slettet eller erstattet"));
        } else {
            QCOMPARE(log, Moved150To200);
        }
        m_fixture->driver().click("cmdConnect");

        QCOMPARE(integrity(Part::Year), QStringLiteral("ok"));
        const QStringList afterRestore = wal ? withLateRow(restored) : restored;
        QCOMPARE(totals(), afterRestore);
        QCOMPARE(orphans(), QStringList{"0:0"});
        QCOMPARE(QDir(m_fixture->dataFolder()).entryList({QStringLiteral("*.stale*")}, QDir::Files),
                 QStringList());
        // The restored rows are what a new connection sees, and they can be moved.
        m_fixture->driver().click("cmdConnect");
        m_fixture->driver().paste("txtGrid_FROM", "150");
        m_fixture->boxes.answerNext(MessageBoxes::Answer::Yes);
        m_fixture->driver().click("cmdTransfer");
        QCOMPARE(m_fixture->driver().label("lblTransferStatus")->text(), Moved150To200);
        m_fixture->driver().click("cmdConnect");
        QCOMPARE(totals(), afterRestore);
        QCOMPARE(integrity(Part::Year), QStringLiteral("ok"));
    }

    // The data folder, or the year file, is a link pointed elsewhere after the login: the
    // statements would change files the settings no longer name, so none is run. After a new
    // login the work goes to the files the link leads to now, and the old ones stay as they were.
    void repointedLink_data()
    {
        QTest::addColumn<bool>("wal");
        QTest::addColumn<bool>("folderLink");
        QTest::newRow("folder link, rollback journal") << false << true;
        QTest::newRow("folder link, WAL") << true << true;
        QTest::newRow("file link, rollback journal") << false << false;
        QTest::newRow("file link, WAL") << true << false;
    }
    void repointedLink()
    {
        QFETCH(bool, wal);
        QFETCH(bool, folderLink);
        if (RunningOnWindows())
            QSKIP("On Windows QFile::link makes a shortcut file, which no path leads through");
        if (wal)
            setWal();
        const QString data = m_fixture->dataFolder();
        const QString first = data + QStringLiteral("-first");
        const QString second = data + QStringLiteral("-second");
        const QString yearName = KvorraLib::sqliteYearFileName(1001, 2026);
        QVERIFY(QDir().rename(data, first));
        QVERIFY(QDir().mkpath(second));
        for (const QString &name : QDir(first).entryList(QDir::Files))
            QVERIFY(QFile::copy(first + u'/' + name, second + u'/' + name));
        const QString linkPath = folderLink ? data : data + u'/' + yearName;
        const auto pointLink = [&](const QString &folder) {
            QFile::remove(linkPath);
            QVERIFY(QFile::link(folderLink ? folder : folder + u'/' + yearName, linkPath));
        };
        if (!folderLink) {
            QVERIFY(QDir().mkpath(data));
            for (const QString &name : QDir(first).entryList(QDir::Files))
                if (name != yearName)
                    QVERIFY(QFile::copy(first + u'/' + name, data + u'/' + name));
        }
        pointLink(first);
        const QStringList before = totals();
        openAndDescribe();

        pointLink(second);
        m_fixture->boxes.answerNext(MessageBoxes::Answer::Yes);
        m_fixture->boxes.answerNext(MessageBoxes::Answer::Ok);
        m_fixture->driver().click("cmdTransfer");
        const QString failure = m_fixture->boxes.asked.last().text;
        // The message names where the path leads now: the copy. Through a folder link both files
        // lead elsewhere, and whichever the transfer's first statement meets first is named.
        const QStringList moved = folderLink
                                      ? QStringList{yearName, KvorraLib::sqliteClientFileName(1001)}
                                      : QStringList{yearName};
        const auto namesCopy = [&](const QString &name) {
            const QString notRun =
                QStringLiteral("fører ikke lenger til databasefilen som ble åpnet ved "
                               "innloggingen, men til «%1» (en lenke i stien kan være endret), "
                               "så setningen er ikke kjørt. Koble fra og til igjen.")
                    .arg(QFileInfo(second + u'/' + name).canonicalFilePath());
            return failure.contains(QStringLiteral("Stien «%1/%2»").arg(data, name)) &&
                   failure.contains(notRun);
        };
        QVERIFY2(std::any_of(moved.cbegin(), moved.cend(), namesCopy), qPrintable(failure));
        for (const QString &statement : std::as_const(m_fixture->trace.statements))
            QVERIFY2(statement.startsWith("SELECT "), qPrintable(statement));

        m_fixture->driver().click("cmdConnect");
        m_fixture->driver().click("cmdConnect");
        m_fixture->boxes.answerNext(MessageBoxes::Answer::Yes);
        m_fixture->driver().click("cmdTransfer");
        QCOMPARE(m_fixture->driver().label("lblTransferStatus")->text(), Moved150To200);
        m_fixture->driver().click("cmdConnect");
        for (const QString &folder : {first, second}) {
            SqliteFile year(folder + u'/' + yearName);
            QCOMPARE(year.pairs("SELECT integrity_check, 0 FROM pragma_integrity_check"),
                     QStringList{"ok:0"});
            QCOMPARE(year.pairs("SELECT COUNT(*), SUM(AmountCents) FROM TransPayroll") +
                         year.pairs("SELECT COUNT(*), SUM(AmountCents) FROM TransInvoice"),
                     before);
            QCOMPARE(year.pairs("SELECT COUNT(*), 0 FROM TransPayroll WHERE GridColRef = 150"),
                     QStringList{folder == first ? "3:0" : "0:0"});
        }
    }

private:
    QString file(Part part) const
    {
        return static_cast<const SqliteClientStore &>(m_fixture->store()).file(part, 1001, 2026);
    }
    void setWal() const
    {
        for (const Part part : {Part::Client, Part::Year})
            SqliteFile(file(part)).run(QStringLiteral("PRAGMA journal_mode = WAL"));
    }
    void openAndDescribe()
    {
        m_fixture->openDialog();
        m_fixture->driver().connectTo(1001, 2026);
        m_fixture->driver().paste("txtGrid_FROM", "150");
        m_fixture->driver().paste("txtGRID_to", "200");
        m_fixture->trace.statements.clear();
    }
    // What cp does: the same file, its bytes replaced. By cp itself where there is one: a
    // descriptor of this process on the file would drop the connection's locks when closed.
    static void copyInPlace(const QString &from, const QString &to)
    {
        if (!RunningOnWindows()) {
            QCOMPARE(QProcess::execute(QStringLiteral("cp"), {from, to}), 0);
            return;
        }
        QFile source(from);
        QFile target(to);
        QVERIFY(source.open(QIODevice::ReadOnly));
        QVERIFY(target.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(target.write(source.readAll()), source.size());
    }
    // The totals with LateRow added.
    static QStringList withLateRow(QStringList totals)
    {
        const QStringList payroll = totals.first().split(u':');
        totals.first() = QStringLiteral("%1:%2")
                             .arg(payroll.at(0).toLongLong() + 1)
                             .arg(payroll.at(1).toLongLong() + 4242);
        return totals;
    }
    QString integrity(Part part) const
    {
        const QStringList result = m_fixture->store().pairs(
            part, 1001, 2026,
            QStringLiteral("SELECT integrity_check, 0 FROM pragma_integrity_check"));
        return result.join(u',').remove(QStringLiteral(":0"));
    }
    // Transactions of the year that refer to no setting of the client, in both tables.
    QStringList orphans() const
    {
        const ClientStore &store = m_fixture->store();
        QStringList settings =
            store.pairs(Part::Client, 1001, 2026, QStringLiteral("SELECT id, 0 FROM Payroll"));
        settings.replaceInStrings(QStringLiteral(":0"), QString());
        const QString known = settings.join(u',');
        return store.pairs(Part::Year, 1001, 2026,
                           QStringLiteral("SELECT (SELECT COUNT(*) FROM TransPayroll WHERE "
                                          "GridColRef NOT IN (%1)), (SELECT COUNT(*) FROM "
                                          "TransInvoice WHERE GridColRef NOT IN (%1))")
                               .arg(known));
    }
    // Row count and amount sum of both transaction tables.
    QStringList totals() const
    {
        const ClientStore &store = m_fixture->store();
        QStringList rows;
        for (const char *table : {"TransPayroll", "TransInvoice"})
            rows += store.pairs(Part::Year, 1001, 2026,
                                QStringLiteral("SELECT COUNT(*), SUM(AmountCents) FROM %1")
                                    .arg(QLatin1String(table)));
        return rows;
    }

    std::unique_ptr<DialogFixture> m_fixture;
};

QTEST_MAIN(TestSqliteRestores)
#include "test_sqlite_restores.moc"
