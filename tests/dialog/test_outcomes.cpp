// What the dialog asks before a transfer changes anything and what it tells afterwards, on SQLite
// files through the real dialog: the delete that runs without a move is asked for, a skipped move
// is logged as such, a DELETE whose row count the engine cannot tell is checked, the journal's
// failure text fits the outcome, the confirmation tells what will move, and a description that
// does not fit its label is elided with the whole text in the tooltip.
#include "dialog_cases.h"
#include "journal_folder.h"
#include "key_pressing_boxes.h"
#include "sample_rows.h"
#include "transfer_statements.h"
#include "wrapped_login.h"

#include <QFile>
#include <QFileInfo>

namespace {

using Answer = MessageBoxes::Answer;
using Part = ClientStore::Part;

const QString EndLine = QStringLiteral(
    "Oppdatering fullført, sjekk at dataene er riktige. Lønnsinnstilling må slettes manuelt.");
const QString DeleteLines101 =
    QStringLiteral("Sletter lønnsinnstilling/gridcol 101\r\n- Lønnsinnstilling 101 slettet");

MessageBoxes::Request DeleteQuestion(const QString &undescribed, const QString &source)
{
    return {QStringLiteral("Ingen transaksjoner blir flyttet, fordi %1 ikke er beskrevet.\n\n"
                           "Vil du likevel slette %2?")
                .arg(undescribed, source),
            QStringLiteral("Slette lønnsinnstilling?"), MessageBoxes::Icon::Question,
            MessageBoxes::Buttons::YesNo, Answer::No};
}

MessageBoxes::Request Confirmation(const QString &informativeText)
{
    return {QStringLiteral("Er du HELT sikker? 100%?"),
            QStringLiteral("Vet du hva du gjør?"),
            MessageBoxes::Icon::Question,
            MessageBoxes::Buttons::YesNo,
            Answer::No,
            informativeText};
}

// The real database object, except that it cannot tell how many rows a statement changed, as
// some ODBC drivers cannot.
class CountlessDatabase : public KvorraLib::Database
{
public:
    explicit CountlessDatabase(KvorraLib::Database &real) : m_real(real)
    {
        connect(&real, &KvorraLib::Database::statementReceived, this,
                &KvorraLib::Database::statementReceived);
    }
    QVariant GetSql(QString &strSql, const QString &column, const QVariant &defaultValue) override
    {
        return m_real.GetSql(strSql, column, defaultValue);
    }
    bool selectRow(QString &strSql, KvorraLib::RowValues &row) override
    {
        return m_real.selectRow(strSql, row);
    }
    bool execute(QString &strSql) override { return m_real.execute(strSql); }
    QString m_error() const override { return m_real.m_error(); }
    qint64 rowsChanged() const override { return -1; }
    bool lockedOut() const override { return m_real.lockedOut(); }

private:
    KvorraLib::Database &m_real;
};

class CountlessConnection : public KvorraLib::Connection
{
public:
    explicit CountlessConnection(std::unique_ptr<KvorraLib::Connection> real)
        : m_real(std::move(real)), m_database(*m_real->db())
    {
    }
    KvorraLib::Database *db() override { return &m_database; }
    bool otherYears(QList<qint32> &years, QString &error) override
    {
        return m_real->otherYears(years, error);
    }
    std::unique_ptr<KvorraLib::Connection> openOtherYear(qint32 year, QString &error) override
    {
        return m_real->openOtherYear(year, error);
    }
    KvorraLib::ConnectionLocation location() const override { return m_real->location(); }
    std::unique_ptr<KvorraLib::Transaction> transaction() override { return m_real->transaction(); }

private:
    std::unique_ptr<KvorraLib::Connection> m_real;
    CountlessDatabase m_database;
};

using CountlessLogin = WrappedLogin<CountlessConnection>;

} // namespace

class TestOutcomes : public DialogCases
{
    Q_OBJECT

public:
    explicit TestOutcomes(DialogBackend backend) : DialogCases(backend, CaseStart::SampleClients) {}

private slots:
    // The move is skipped because the target is not described; the source setting 101, used by
    // no transaction, goes only when the question is answered Ja. Enter and Escape, pressed in
    // the real box, keep it.
    void deleteWithoutMoveIsAsked_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("lookupFails");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<bool>("deleted");
        struct Target
        {
            const char *name;
            QString id;
            bool lookupFails;
        };
        const QList<Target> targets = {{"not described", "777", false},
                                       {"never looked up", "100", false},
                                       {"lookup failed", "200", true}};
        const QList<std::pair<const char *, bool>> answers = {
            {"Ja", true}, {"Nei", false}, {"Return", false}, {"Escape", false}};
        for (const Target &target : targets) {
            for (const auto &[keys, deleted] : answers)
                QTest::addRow("%s, %s", target.name, keys)
                    << target.id << target.lookupFails << keys << deleted;
        }
    }
    void deleteWithoutMoveIsAsked()
    {
        QFETCH(QString, target);
        QFETCH(bool, lookupFails);
        QFETCH(QString, keys);
        QFETCH(bool, deleted);
        const bool byKey = keys != QStringLiteral("Ja") && keys != QStringLiteral("Nei");
        KeyPressingBoxes keyBoxes(keys);
        if (byKey) {
            m_fixture->openDialogAsking(keyBoxes);
            m_fixture->driver().connectTo(1001, 2026);
        } else {
            openScripted();
            m_fixture->boxes.answerNext(deleted ? Answer::Yes : Answer::No);
        }
        m_fixture->driver().paste("txtGrid_FROM", "101");
        if (lookupFails)
            describeWithAMissingColumn("txtGRID_to", target);
        else
            m_fixture->driver().paste("txtGRID_to", target);
        QVERIFY(!m_fixture->driver().label("lbl_FROM_Text")->text().isEmpty());
        m_fixture->driver().control<QCheckBox>("chkDelete")->setChecked(true);
        keyBoxes.asked.clear();
        m_fixture->boxes.asked.clear();
        m_fixture->driver().click("cmdTransfer");

        if (byKey) {
            // The question was shown with "Nei" in focus, and the key closed it.
            QCOMPARE(keyBoxes.seen.last().focusedButton, QStringLiteral("&Nei"));
            QVERIFY(keyBoxes.seen.last().answered);
        }
        QCOMPARE(
            byKey ? keyBoxes.asked : m_fixture->boxes.asked,
            QList<MessageBoxes::Request>{DeleteQuestion(
                "TIL gridcol " + target, "lønnsinnstilling 101 «Lønnsart 101 (Klient/system)»")});
        const QString skipped =
            "\r\nIngen transaksjoner er flyttet: TIL gridcol " + target + " er ikke beskrevet.";
        QCOMPARE(transferLog(),
                 deleted ? skipped + "\r\n" + DeleteLines101 + "\r\n" + EndLine : QString());
        verifyRows(m_fixture->store(), PayrollRowsBefore, InvoiceRowsBefore,
                   deleted ? Without(SettingsBefore, "101:101") : SettingsBefore);
    }

    // A source that is not described is named as such in the question.
    void undescribedSourceIsNamedInTheQuestion()
    {
        openScripted();
        prepare("777", "200", true);
        m_fixture->boxes.answerNext(Answer::No);
        m_fixture->driver().click("cmdTransfer");
        QCOMPARE(m_fixture->boxes.asked,
                 QList<MessageBoxes::Request>{
                     DeleteQuestion("FRA gridcol 777", "lønnsinnstilling 777 (ikke beskrevet)")});
        QCOMPARE(m_fixture->trace.statements, QStringList());
        QCOMPARE(transferLog(), QString());
    }

    // Without the delete a skipped move sends nothing and says which setting stopped it; the end
    // line, which tells that something was changed, is not written.
    void skippedMoveIsLogged_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("undescribed");
        QTest::newRow("source never looked up") << "100"
                                                << "200"
                                                << "FRA gridcol 100";
        QTest::newRow("target unknown") << "150"
                                        << "777"
                                        << "TIL gridcol 777";
        QTest::newRow("neither described") << "100"
                                           << "99999"
                                           << "FRA gridcol 100 og TIL gridcol 99999";
    }
    void skippedMoveIsLogged()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, undescribed);
        openScripted();
        prepare(from, to, false);
        m_fixture->driver().click("cmdTransfer");

        QVERIFY(m_fixture->boxes.asked.isEmpty());
        QCOMPARE(m_fixture->trace.statements, QStringList());
        QCOMPARE(transferLog(),
                 "\r\nIngen transaksjoner er flyttet: " + undescribed + " er ikke beskrevet.");
        verifyRows(m_fixture->store(), PayrollRowsBefore, InvoiceRowsBefore, SettingsBefore);
    }

    // An engine that cannot tell the DELETE's row count: the setting is read again inside the
    // transaction. A trigger that makes the DELETE skip the row without an error leaves it there,
    // and then nothing is logged as deleted and the transfer is rolled back.
    void deleteWithoutRowCount_data()
    {
        QTest::addColumn<bool>("rowKept");
        QTest::newRow("row deleted") << false;
        QTest::newRow("row kept by a trigger") << true;
    }
    void deleteWithoutRowCount()
    {
        QFETCH(bool, rowKept);
        m_fixture->components.registerClass(KvorraClassId, [this] {
            return std::make_unique<ObservedKvorra>(
                std::make_unique<CountlessLogin>(m_fixture->realKvorra()), m_fixture->trace);
        });
        if (rowKept)
            m_fixture->store().run(Part::Client, 1001, 2026,
                                   "CREATE TRIGGER keep_101 BEFORE DELETE ON Payroll"
                                   " WHEN old.id = 101 BEGIN SELECT RAISE(IGNORE); END");
        openScripted();
        prepare("101", "777", true);
        m_fixture->boxes.answerNext(Answer::Yes);
        if (rowKept)
            m_fixture->boxes.answerNext(Answer::Ok);
        m_fixture->driver().click("cmdTransfer");

        QCOMPARE(m_fixture->trace.statements,
                 Sent::DeleteAlone(101) << "SELECT COUNT(*) AS it FROM t..Payroll WHERE ID = 101");
        const QString start = "\r\nIngen transaksjoner er flyttet: TIL gridcol 777 er ikke "
                              "beskrevet.\r\nSletter lønnsinnstilling/gridcol 101";
        if (rowKept) {
            const QString failure = "Lønnsinnstilling 101 finnes fortsatt etter slettingen, så "
                                    "ingenting er slettet.";
            QCOMPARE(m_fixture->boxes.asked.last().text, RolledBackBox(failure));
            QCOMPARE(transferLog(), start + RolledBackLog(failure));
            verifyRows(m_fixture->store(), PayrollRowsBefore, InvoiceRowsBefore, SettingsBefore);
        } else {
            QCOMPARE(transferLog(), start + "\r\n- Lønnsinnstilling 101 slettet\r\n" + EndLine);
            verifyRows(m_fixture->store(), PayrollRowsBefore, InvoiceRowsBefore,
                       Without(SettingsBefore, "101:101"));
        }
    }

    // The journal file turns into a folder once the transfer has begun, so its "ended" entry
    // cannot be written: the text says what became of the transfer. Where the delete commits
    // apart from the move, the journal cannot record the move either, and the delete does not
    // begin.
    void journalFailureByOutcome_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("deleteSource");
        QTest::addColumn<bool>("failUpdate");
        QTest::addColumn<QString>("lead");
        QTest::addColumn<QStringList>("settings");
        const QString done = QStringLiteral("Overføringen er ferdig, men ");
        QTest::newRow("committed") << "150"
                                   << "200" << false << false << done << SettingsBefore;
        if (deleteCommitsApart())
            QTest::newRow("moved, the delete not begun")
                << "150"
                << "200" << true << false
                << "Transaksjonene er flyttet, men lønnsinnstillingen er ikke slettet, og "
                << SettingsBefore;
        else
            QTest::newRow("committed with the delete")
                << "150"
                << "200" << true << false << done << Without(SettingsBefore, "150:120");
        QTest::newRow("rolled back")
            << "150"
            << "200" << true << true
            << "Overføringen feilet og ble rullet tilbake, så ingenting er endret, men "
            << SettingsBefore;
        QTest::newRow("refused by the delete guard")
            << "600"
            << "777" << true << false << "Overføringen ble avvist, så ingenting er endret, men "
            << SettingsBefore;
    }
    void journalFailureByOutcome()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(bool, deleteSource);
        QFETCH(bool, failUpdate);
        QFETCH(QString, lead);
        QFETCH(QStringList, settings);
        if (failUpdate)
            m_fixture->store().refuse(Part::Year, 1001, 2026, "TransPayroll", "UPDATE",
                                      "Lønnstranser er låst");
        openScripted();
        prepare(from, to, deleteSource);
        const QString journalFile = TransferJournalFile(m_fixture->journalFolder(), 1001, 2026);
        QObject::connect(m_fixture->trace.databases.last(), &KvorraLib::Database::statementReceived,
                         [journalFile] {
                             if (QFileInfo(journalFile).isFile()) {
                                 QFile::remove(journalFile);
                                 QDir().mkdir(journalFile);
                             }
                         });
        m_fixture->boxes.answerNext(Answer::Yes);
        if (lead != QStringLiteral("Overføringen er ferdig, men "))
            m_fixture->boxes.answerNext(Answer::Ok);
        m_fixture->boxes.answerNext(Answer::Ok);
        m_fixture->driver().click("cmdTransfer");

        const QString told = m_fixture->boxes.asked.last().text;
        const QString clause = "resultatet kunne ikke føres i overføringsjournalen «" +
                               QDir::toNativeSeparators(journalFile) + "»: ";
        QVERIFY2(told.startsWith(lead + clause), qPrintable(told));
        QVERIFY2(told.endsWith(". Journalen viser derfor overføringen som uavsluttet."),
                 qPrintable(told));
        QVERIFY2(transferLog().endsWith("\r\nFEIL - " + told), qPrintable(transferLog()));
        QCOMPARE(m_fixture->store().pairs(Part::Client, 1001, 2026,
                                          "SELECT id, SalaryType FROM Payroll ORDER BY id"),
                 settings);
    }

    // The confirmation tells, below its own text, what will move in this year, and with the
    // delete ticked whether the guard will let the source go; what it foretells then happens.
    void confirmationTellsWhatWillChange_data()
    {
        QTest::addColumn<bool>("deleteSource");
        QTest::addColumn<bool>("usedIn2025");
        QTest::addColumn<QString>("informative");
        const QString moves = QStringLiteral("I 2026 flyttes 3 lønnstransaksjoner og 2 "
                                             "fakturatransaksjoner fra lønnsinnstilling 150 til "
                                             "200.");
        QTest::newRow("move only") << false << true << moves;
        QTest::newRow("move and delete")
            << true << false
            << moves + "\nDeretter slettes lønnsinnstilling 150; ingen transaksjoner i klientens "
                       "andre år viser til den.";
        QTest::newRow("delete refused by the guard")
            << true << true
            << moves + "\nLønnsinnstilling 150 kan ikke slettes, fordi transaksjoner i "
                       "klientens andre år fortsatt viser til den: År 2025: 1 lønnstransaksjon "
                       "og 0 fakturatransaksjoner. Overføringen vil derfor bli avvist, og "
                       "ingenting blir endret.";
    }
    void confirmationTellsWhatWillChange()
    {
        QFETCH(bool, deleteSource);
        QFETCH(bool, usedIn2025);
        QFETCH(QString, informative);
        m_fixture->store().createYear(
            1001, 2025,
            {usedIn2025 ? "INSERT INTO TransPayroll (id, GridColRef, EmployeeNo, TransDate, "
                          "AmountCents) VALUES (1, 150, 11, '2025-06-30', 100000)"
                        : "INSERT INTO TransPayroll (id, GridColRef, EmployeeNo, TransDate, "
                          "AmountCents) VALUES (1, 600, 11, '2025-06-30', 100000)"});
        openScripted();
        prepare("150", "200", deleteSource);
        const bool refused = deleteSource && usedIn2025;
        m_fixture->boxes.answerNext(Answer::Yes);
        if (refused)
            m_fixture->boxes.answerNext(Answer::Ok);
        m_fixture->driver().click("cmdTransfer");

        QCOMPARE(m_fixture->boxes.asked.first(), Confirmation(informative));
        const bool moved = !refused;
        verifyRows(m_fixture->store(), moved ? PayrollRowsMoved : PayrollRowsBefore,
                   moved ? InvoiceRowsMoved : InvoiceRowsBefore,
                   moved && deleteSource ? Without(SettingsBefore, "150:120") : SettingsBefore);
    }

    // The count read for the confirmation is the one in the database just before the box: a
    // transaction added by another program after the lookup is counted.
    void confirmationCountsJustBeforeTheBox()
    {
        openScripted();
        prepare("150", "200", false);
        m_fixture->store().run(
            Part::Year, 1001, 2026,
            "INSERT INTO TransInvoice (id, GridColRef, EmployeeNo, InvoiceNo, "
            "TransDate, AmountCents) VALUES (9, 150, 11, 9009, '2026-04-30', 1)");
        m_fixture->boxes.answerNext(Answer::No);
        m_fixture->driver().click("cmdTransfer");
        QCOMPARE(m_fixture->boxes.asked,
                 QList<MessageBoxes::Request>{
                     Confirmation("I 2026 flyttes 3 lønnstransaksjoner og 3 fakturatransaksjoner "
                                  "fra lønnsinnstilling 150 til 200.")});
        QCOMPARE(m_fixture->trace.statements, Sent::CountReferences(150));
    }

    // A description wider than its label ends in "…" and is whole in the tooltip; the journal
    // records it whole. A short one is shown as it is.
    void longDescriptionIsElided_data()
    {
        QTest::addColumn<QString>("salaryType");
        QTest::addColumn<bool>("elided");
        QTest::newRow("short") << "729" << false;
        QTest::newRow("long") << QString(60, u'7') + "-slutt" << true;
    }
    void longDescriptionIsElided()
    {
        QFETCH(QString, salaryType);
        QFETCH(bool, elided);
        m_fixture->store().run(Part::Client, 1001, 2026,
                               "INSERT INTO Payroll (id, SalaryType) VALUES (160, '" + salaryType +
                                   "')");
        openScripted();
        prepare("160", "200", false);

        const QString whole = "Lønnsart " + salaryType + " (Klient/system)";
        QLabel *label = m_fixture->driver().label("lbl_FROM_Text");
        QCOMPARE(label->toolTip(), whole);
        QVERIFY(label->fontMetrics().horizontalAdvance(label->text()) <=
                label->contentsRect().width());
        if (elided) {
            QVERIFY2(label->text().endsWith(u'…'), qPrintable(label->text()));
            QVERIFY(whole.startsWith(label->text().chopped(1)));
        } else {
            if (label->fontMetrics().horizontalAdvance(whole) > label->contentsRect().width())
                QSKIP("This platform's font makes even the short description wider than its "
                      "label.");
            QCOMPARE(label->text(), whole);
        }

        m_fixture->boxes.answerNext(Answer::Yes);
        m_fixture->driver().click("cmdTransfer");
        QFile journal(TransferJournalFile(m_fixture->journalFolder(), 1001, 2026));
        QVERIFY(journal.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(journal.readAll()).contains(whole));
    }

    // A failed lookup's message is elided the same way, with the whole message in the tooltip.
    void longLookupFailureIsElided()
    {
        openScripted();
        describeWithAMissingColumn("txtGRID_to", "200");
        QLabel *label = m_fixture->driver().label("lbl_TO_Text");
        QVERIFY2(label->toolTip().startsWith("Feil ved oppslag: "), qPrintable(label->toolTip()));
        QVERIFY(label->fontMetrics().horizontalAdvance(label->toolTip()) >
                label->contentsRect().width());
        QVERIFY2(label->text().endsWith(u'…'), qPrintable(label->text()));
        QVERIFY(label->toolTip().startsWith(label->text().chopped(1)));
    }

private:
    void openScripted()
    {
        m_fixture->openDialog();
        m_fixture->driver().connectTo(1001, 2026);
    }

    // Types the ids, sets the tick, and forgets the statements and boxes so far.
    void prepare(const QString &from, const QString &to, bool deleteSource)
    {
        m_fixture->driver().paste("txtGrid_FROM", from);
        m_fixture->driver().paste("txtGRID_to", to);
        m_fixture->driver().control<QCheckBox>("chkDelete")->setChecked(deleteSource);
        m_fixture->trace.statements.clear();
        m_fixture->boxes.asked.clear();
    }

    // Types id into box while the payroll type's column is missing, so that its lookup fails;
    // the column is back afterwards.
    void describeWithAMissingColumn(const char *box, const QString &id)
    {
        const ClientStore &store = m_fixture->store();
        store.run(Part::Client, 1001, 2026,
                  "ALTER TABLE Payroll RENAME COLUMN SalaryType TO SalaryTypeAway");
        m_fixture->driver().paste(box, id);
        store.run(Part::Client, 1001, 2026,
                  "ALTER TABLE Payroll RENAME COLUMN SalaryTypeAway TO SalaryType");
    }

    QString transferLog() { return m_fixture->driver().label("lblTransferStatus")->text(); }
};

DIALOG_TEST_MAIN(TestOutcomes, DialogBackend::Sqlite)
#include "test_outcomes.moc"
