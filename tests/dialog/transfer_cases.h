// The transfer command: its checks, the statements it sends, the log, and what the rows hold after.
#pragma once

#include "dialog_cases.h"
#include "sample_rows.h"
#include "transfer_statements.h"

#include <stdexcept>

namespace {

using Sent::CountReferences;
using Sent::DeleteSetting;
using Sent::Lookups;
using Sent::MoveInvoice;
using Sent::MovePayroll;
using Sent::ReadSetting;

// Both settings looked up again just before the move.
const QStringList Recheck150And200 = Lookups(150) + Lookups(200);

// This start line is written only after the user confirms; failingStatement checks that the log is
// still empty when the confirmation box is asked.
const QString StartLine150To200 = QStringLiteral("Starter overføring FRA gridcol 150 TIL 200");
const QString PayrollMovedLine = QStringLiteral("- Lønnstranser er oppdatert");
const QString InvoiceMovedLine = QStringLiteral("- Fakturatranser er oppdatert");
// The two delete lines are joined with CRLF, the same separator the log uses between all its
// lines.
const QString DeleteLines150 =
    QStringLiteral("Sletter lønnsinnstilling/gridcol 150\r\n- Lønnsinnstilling 150 slettet");
// This line closes the log only after a run that changed something. A run that skips the move or
// fails ends without it.
const QString EndLine = QStringLiteral(
    "Oppdatering fullført, sjekk at dataene er riktige. Lønnsinnstilling må slettes manuelt.");
// Shown in a failure box and logged after "FEIL - " when Overfør is pressed with no connection
// open.
const QString NotConnectedText =
    QStringLiteral("Ingen database er koblet til. Koble til klientens database før overføring.");

// The confirmation of a move from 150 to 200, telling what it will change; client 1001 has no
// other year, so nothing holds back the delete.
MessageBoxes::Request Confirmation150To200(bool deleteSource)
{
    // The counts 3 and 2 are what the dialog reads for setting 150 in the 2026 sample rows. This
    // text goes into the request's informative text, which callFailsOutright replaces.
    QString willChange = QStringLiteral("I 2026 flyttes 3 lønnstransaksjoner og 2 "
                                        "fakturatransaksjoner fra lønnsinnstilling 150 til 200.");
    // The delete sentence is added only when the delete tick is set.
    if (deleteSource)
        willChange += QStringLiteral("\nDeretter slettes lønnsinnstilling 150; ingen transaksjoner "
                                     "i klientens andre år viser til den.");
    // The whole request is compared, so the title, text, icon, buttons, the No answer and the
    // informative text must all match what the dialog asks.
    return {"Er du HELT sikker? 100%?",   "Vet du hva du gjør?",    MessageBoxes::Icon::Question,
            MessageBoxes::Buttons::YesNo, MessageBoxes::Answer::No, willChange};
}
// The question before a delete that runs without a move, the source described as given.
MessageBoxes::Request DeleteQuestion(const QString &undescribed, int source,
                                     const QString &description)
{
    // For example, DeleteQuestion("TIL gridcol 777", 101, "Lønnsart 101 (Klient/system)") names
    // the side that is not described, then the source id and its description in «».
    return {QStringLiteral("Ingen transaksjoner blir flyttet, fordi %1 ikke er beskrevet.\n\n"
                           "Vil du likevel slette lønnsinnstilling %2 «%3»?")
                .arg(undescribed, QString::number(source), description),
            "Slette lønnsinnstilling?", MessageBoxes::Icon::Question, MessageBoxes::Buttons::YesNo,
            MessageBoxes::Answer::No};
}
// Offers only Ok, so the run stops there and no statement is sent.
const MessageBoxes::Request SameId{"Rema 1, Rema 2, Rema 3... Fortsett til 1000 og klikk ok.",
                                   "Samme ID?", MessageBoxes::Icon::Question,
                                   MessageBoxes::Buttons::Ok};
// Offers Ok and Cancel; checksSendNothing answers it with Cancel in one row and Ok in another, and
// neither leads on.
const MessageBoxes::Request SmallId{
    "Kan ikke overføre fra eller til lønnsinnstilling med id lavere enn 100.",
    "Lønnsinnstilling id", MessageBoxes::Icon::Information, MessageBoxes::Buttons::OkCancel};

// Failure boxes use the application title, no icon and only Ok. The tests wrap the expected text
// in RolledBackBox before comparing.
MessageBoxes::Request FailureBox(const QString &text)
{
    return {text, ApplicationTitle, MessageBoxes::Icon::None, MessageBoxes::Buttons::Ok};
}

// A database object whose calls fail outright instead of giving a result. Every lookup finds its
// id, so both sides are described and the move is attempted.
class BrokenDatabase : public KvorraLib::Database
{
public:
    // ExecuteThrows fails inside execute itself. ErrorTextThrows lets execute report failure, and
    // then reading the error text throws.
    enum class Failure { ExecuteThrows, ErrorTextThrows };
    explicit BrokenDatabase(Failure failure) : m_failure(failure) {}

    // Every lookup answers "600", so the lookups made while pasting and the recheck before the
    // move read the same values. Both settings therefore pass as unchanged.
    QVariant GetSql(QString &strSql, const QString &, const QVariant &) override
    {
        emit statementReceived(strSql);
        return QStringLiteral("600");
    }
    // Each call is recorded in the trace before it throws. Only that first statement then reaches
    // the trace, which is why callFailsOutright keeps just the first entry of
    // CountReferences(150).
    bool selectRow(QString &strSql, KvorraLib::RowValues &) override
    {
        emit statementReceived(strSql);
        throw std::runtime_error("Forbindelsen til databasen ble brutt");
    }
    // In the ErrorTextThrows case this returns false, which sends the caller to m_error(), where
    // the throw happens instead.
    bool execute(QString &strSql) override
    {
        emit statementReceived(strSql);
        if (m_failure == Failure::ExecuteThrows)
            throw std::runtime_error("Forbindelsen til databasen ble brutt");
        return false;
    }
    // Throws on every call, whichever Failure was chosen.
    QString m_error() const override { throw std::runtime_error("Feilteksten kan ikke leses"); }
    // Reports -1 as the changed-row count.
    qint64 rowsChanged() const override { return -1; }

private:
    // Fixed at construction and read only by execute().
    Failure m_failure;
};

// A transaction that takes no lock and keeps nothing: the broken calls are the statements'.
class NothingHeldTransaction : public KvorraLib::Transaction
{
public:
    // Every transaction step succeeds and takes no lock, so the only failures in these cases come
    // from the BrokenDatabase calls.
    bool begin(const KvorraLib::TransactionLocks &, QString &) override { return true; }
    bool holdOtherYear(qint32, QString &) override { return true; }
    bool commit(QString &) override { return true; }
    bool rollback(QString &) override { return true; }
    bool lockedOut() const override { return false; }
};

class BrokenConnection : public KvorraLib::Connection
{
public:
    // The connection owns its one BrokenDatabase; the pointer that db() returns is valid only
    // while the connection lives.
    explicit BrokenConnection(BrokenDatabase::Failure failure) : m_database(failure) {}
    KvorraLib::Database *db() override { return &m_database; }
    std::unique_ptr<KvorraLib::Transaction> transaction() override
    {
        // Each call hands out a fresh transaction that owns nothing shared.
        return std::make_unique<NothingHeldTransaction>();
    }

private:
    BrokenDatabase m_database;
};

// Login always succeeds and hands back a connection whose database fails as chosen.
class BrokenLogin : public KvorraLib::LoginComponent
{
public:
    // The trace is held by reference, so it must outlive this component; here it is the fixture's.
    BrokenLogin(BrokenDatabase::Failure failure, ComponentTrace &trace)
        : m_failure(failure), m_trace(trace)
    {
    }
    bool Loginn(qint32, const QString &, const QString &,
                std::unique_ptr<KvorraLib::Connection> &connection, qint32) override
    {
        // Replaces any connection the caller held with a new broken one.
        connection = std::make_unique<BrokenConnection>(m_failure);
        ComponentTrace *trace = &m_trace;
        // Copies every statement the database reports into the fixture's trace, in the order sent.
        // The statement lists in callFailsOutright are compared in that order.
        QObject::connect(
            connection->db(), &KvorraLib::Database::statementReceived,
            [trace](const QString &statement) { trace->statements.append(statement); });
        return true;
    }
    // The login never fails, so there is no error text to give.
    QString m_error() const override { return {}; }

private:
    BrokenDatabase::Failure m_failure;
    ComponentTrace &m_trace;
};

} // namespace

// Each case starts from a fixture that is already connected, and then fills in the ids through
// prepare(). Statements are checked through the fixture's trace, boxes through its recorded
// requests, and the result through the rows that verifyRows reads back.
class TestTransfer : public DialogCases
{
    Q_OBJECT

public:
    // CaseStart::Connected opens the sample client's database before each case, so the ids can be
    // described at once.
    explicit TestTransfer(DialogBackend backend) : DialogCases(backend, CaseStart::Connected) {}

private slots:
    void checksSendNothing_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QList<MessageBoxes::Request>>("boxes");
        QTest::addColumn<QStringList>("statements");
        using Answer = MessageBoxes::Answer;
        // -1 marks rows where no box is expected, so checksSendNothing queues no answer for them.
        const int none = -1;
        // With an id missing, the command stops without a box, a statement or a log line.
        QTest::newRow("no source id")
            << ""
            << "200" << none << QList<MessageBoxes::Request>{} << QStringList();
        QTest::newRow("no target id")
            << "150"
            << "" << none << QList<MessageBoxes::Request>{} << QStringList();
        QTest::newRow("same id") << "150"
                                 << "150" << int(Answer::Ok) << QList<MessageBoxes::Request>{SameId}
                                 << QStringList();
        QTest::newRow("source below 100")
            << "50"
            << "200" << int(Answer::Ok) << QList<MessageBoxes::Request>{SmallId} << QStringList();
        QTest::newRow("target below 100, cancelled")
            << "150"
            << "99" << int(Answer::Cancel) << QList<MessageBoxes::Request>{SmallId}
            << QStringList();
        // The confirmation's count is read, and nothing else.
        QTest::newRow("confirmation refused")
            << "150"
            << "200" << int(Answer::No) << QList<MessageBoxes::Request>{Confirmation150To200(true)}
            << CountReferences(150);
    }
    // Each refused check must leave the log empty and all rows as they were.
    void checksSendNothing()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(int, answer);
        QFETCH(QList<MessageBoxes::Request>, boxes);
        QFETCH(QStringList, statements);
        // The tick is set, so the confirmation in the last row is the one that also announces the
        // delete.
        prepare(from, to, true);
        // An answer is queued only for rows that expect a box.
        if (answer >= 0)
            m_fixture->boxes.answerNext(MessageBoxes::Answer(answer));
        m_fixture->driver().click("cmdTransfer");

        QCOMPARE(m_fixture->boxes.asked, boxes);
        QCOMPARE(m_fixture->trace.statements, statements);
        QCOMPARE(transferLog(), QString());
        verifyRows(m_fixture->store(), PayrollRowsBefore, InvoiceRowsBefore, SettingsBefore);
    }

    void fullMove_data()
    {
        QTest::addColumn<bool>("deleteSource");
        QTest::newRow("keeping the source") << false;
        QTest::newRow("deleting the source") << true;
    }
    // Runs one full move of 150 to 200, with the delete tick off and on. It checks the statements
    // in order, the log, the last painted text and the rows.
    void fullMove()
    {
        QFETCH(bool, deleteSource);
        prepare("150", "200", deleteSource);
        // Yes to the confirmation; no other box is expected.
        m_fixture->boxes.answerNext(MessageBoxes::Answer::Yes);
        clickTransferWatchingThePaints();

        QCOMPARE(m_fixture->boxes.asked,
                 QList<MessageBoxes::Request>{Confirmation150To200(deleteSource)});
        // The expected order is: count the references, look up both settings again, then move
        // payroll, then move invoice.
        QStringList statements = CountReferences(150) + Recheck150And200 +
                                 QStringList{MovePayroll(150, 200), MoveInvoice(150, 200)};
        QString log = StartLine150To200 + "\r\n" + PayrollMovedLine + "\r\n" + InvoiceMovedLine;
        if (deleteSource) {
            // The delete's statements depend on whether the backend commits the delete apart from
            // the move.
            statements += Sent::DeleteAfterMove(150, deleteCommitsApart());
            log += "\r\n" + DeleteLines150;
        }
        log += "\r\n" + EndLine;
        QCOMPARE(m_fixture->trace.statements, statements);
        QCOMPARE(transferLog(), log);
        // The label must already have been painted with the full log during the click. Setting its
        // text alone, with no paint, would fail this check.
        QCOMPARE(m_painted.last(), log);
        // Without() drops the pair "150:120" from the expected settings when the source was
        // deleted.
        verifyRows(m_fixture->store(), PayrollRowsMoved, InvoiceRowsMoved,
                   deleteSource ? Without(SettingsBefore, "150:120") : SettingsBefore);
        // The ids, their descriptions and the tick stay for another run.
        QCOMPARE(m_fixture->description("lbl_FROM_Text"),
                 QStringLiteral("Lønnsart 120 (Klient/system)"));
        QCOMPARE(m_fixture->driver().control<QCheckBox>("chkDelete")->isChecked(), deleteSource);
    }

    // Id 100 passes the checks but is never described, so the move is skipped, and the log says
    // why; nothing changed, so there is no end line.
    void undescribedSourceSkipsTheMove()
    {
        // Id 100 is not below 100, so it passes the id checks. It has no description, so the move
        // is skipped without any box.
        prepare("100", "200", false);
        m_fixture->driver().click("cmdTransfer");
        QVERIFY(m_fixture->boxes.asked.isEmpty());
        // prepare() clears the trace after pasting, so the lookups made while typing the ids are
        // not counted. The click itself sends nothing.
        QCOMPARE(m_fixture->trace.statements, QStringList());
        QCOMPARE(transferLog(),
                 "\r\nIngen transaksjoner er flyttet: FRA gridcol 100 er ikke beskrevet.");
        verifyRows(m_fixture->store(), PayrollRowsBefore, InvoiceRowsBefore, SettingsBefore);
    }

    // With the target unknown only the delete runs, once the user has said yes to it.
    void unknownTargetOnlyDeletesAnUnusedSource()
    {
        // 777 is never described and 101 has no transactions, so the run can only delete the
        // source.
        prepare("101", "777", true);
        m_fixture->boxes.answerNext(MessageBoxes::Answer::Yes);
        m_fixture->driver().click("cmdTransfer");
        QCOMPARE(m_fixture->boxes.asked,
                 QList<MessageBoxes::Request>{
                     DeleteQuestion("TIL gridcol 777", 101, "Lønnsart 101 (Klient/system)")});
        // The statements expected for a delete that runs alone.
        QCOMPARE(m_fixture->trace.statements, Sent::DeleteAlone(101));
        QCOMPARE(transferLog(),
                 QStringLiteral("\r\nIngen transaksjoner er flyttet: TIL gridcol 777 "
                                "er ikke beskrevet.\r\n"
                                "Sletter lønnsinnstilling/gridcol 101\r\n"
                                "- Lønnsinnstilling 101 slettet\r\n") +
                     EndLine);
        // Only setting 101 is removed; the transaction rows stay as they were.
        verifyRows(m_fixture->store(), PayrollRowsBefore, InvoiceRowsBefore,
                   Without(SettingsBefore, "101:101"));
    }

    // Another administrator changes a setting between its lookup and "Overfør": nothing is sent
    // but the lookups, the failure names the setting, and both boxes are described afresh.
    void settingChangedBeforeTheMove_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("changed");
        QTest::addColumn<QStringList>("settings");
        QTest::addColumn<QString>("fromText");
        QTest::addColumn<QString>("toText");
        const QString from = QStringLiteral("Lønnsart 120 (Klient/system)");
        // Each row holds the SQL that changes the data behind the dialog, the reason the failure
        // text must name, the settings expected afterwards, and the two descriptions expected
        // after redescribing.
        QTest::newRow("target deleted") << "DELETE FROM Payroll WHERE id = 200"
                                        << "lønnsinnstilling 200 (TIL gridcol) finnes ikke lenger"
                                        << Without(SettingsBefore, "200:130") << from << "";
        QTest::newRow("target given another payroll type")
            << "UPDATE Payroll SET SalaryType = '131' WHERE id = 200"
            << "lønnsinnstilling 200 (TIL gridcol) er endret etter at den ble slått opp"
            << QStringList(SettingsBefore).replaceInStrings("200:130", "200:131") << from
            << "Lønnsart 131 (Klient/system)";
        QTest::newRow("source deleted") << "DELETE FROM Payroll WHERE id = 150"
                                        << "lønnsinnstilling 150 (FRA gridcol) finnes ikke lenger"
                                        << Without(SettingsBefore, "150:120") << ""
                                        << "Lønnsart 130 (Klient/system)";
    }
    void settingChangedBeforeTheMove()
    {
        QFETCH(QString, change);
        QFETCH(QString, changed);
        QFETCH(QStringList, settings);
        QFETCH(QString, fromText);
        QFETCH(QString, toText);
        prepare("150", "200", true);
        // The change runs after prepare() has described both ids and before the click, so it is
        // invisible to the dialog until it rechecks.
        m_fixture->store().run(ClientStore::Part::Client, 1001, 2026, change);
        m_fixture->boxes.answerNext(MessageBoxes::Answer::Yes);
        // Yes to the confirmation and then Ok to the failure box, in that order.
        m_fixture->boxes.answerNext(MessageBoxes::Answer::Ok);
        m_fixture->driver().click("cmdTransfer");

        const QString failure =
            "Ingenting er overført: " + changed + ". Kontroller beskrivelsene og prøv igjen.";
        QCOMPARE(m_fixture->boxes.asked,
                 (QList<MessageBoxes::Request>{Confirmation150To200(true),
                                               FailureBox(RolledBackBox(failure))}));
        // Only SELECTs may have been sent; the lookups and rechecks vary by case, so only their
        // kind is checked.
        for (const QString &statement : std::as_const(m_fixture->trace.statements))
            QVERIFY2(statement.startsWith("SELECT "), qPrintable(statement));
        QCOMPARE(transferLog(), StartLine150To200 + RolledBackLog(failure));
        verifyRows(m_fixture->store(), PayrollRowsBefore, InvoiceRowsBefore, settings);
        // An id whose setting is gone is described as empty; a changed one shows its new payroll
        // type.
        QCOMPARE(m_fixture->description("lbl_FROM_Text"), fromText);
        QCOMPARE(m_fixture->description("lbl_TO_Text"), toText);

        // Described afresh, a changed target may be used at once; a missing one moves nothing.
        m_fixture->trace.statements.clear();
        m_fixture->boxes.asked.clear();
        const bool bothDescribed = !fromText.isEmpty() && !toText.isEmpty();
        if (bothDescribed)
            m_fixture->boxes.answerNext(MessageBoxes::Answer::Yes);
        m_fixture->driver().control<QCheckBox>("chkDelete")->setChecked(false);
        m_fixture->driver().click("cmdTransfer");
        // With the source gone, its side is the one named as not described; otherwise it is the
        // target.
        const QString undescribed = fromText.isEmpty() ? "FRA gridcol 150" : "TIL gridcol 200";
        QVERIFY2(transferLog().endsWith(bothDescribed ? EndLine
                                                      : "Ingen transaksjoner er flyttet: " +
                                                            undescribed + " er ikke beskrevet."),
                 qPrintable(transferLog()));
        verifyRows(m_fixture->store(), bothDescribed ? PayrollRowsMoved : PayrollRowsBefore,
                   bothDescribed ? InvoiceRowsMoved : InvoiceRowsBefore, settings);
    }

    // A delete without a move looks the source up again inside its transaction, as the move does:
    // another administrator deleted or changed the unused setting 101 after its lookup, and
    // nothing is deleted.
    void sourceChangedBeforeItsDelete_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("changed");
        QTest::addColumn<QStringList>("settings");
        QTest::addColumn<QStringList>("statements");
        // A missing id stops after the existence check, so one statement is expected. A changed id
        // needs the full lookups to notice the change.
        QTest::newRow("deleted") << "DELETE FROM Payroll WHERE id = 101"
                                 << "lønnsinnstilling 101 (FRA gridcol) finnes ikke lenger"
                                 << Without(SettingsBefore, "101:101")
                                 << QStringList{Sent::Exists(101)};
        QTest::newRow("given another payroll type")
            << "UPDATE Payroll SET SalaryType = '102' WHERE id = 101"
            << "lønnsinnstilling 101 (FRA gridcol) er endret etter at den ble slått opp"
            << QStringList(SettingsBefore).replaceInStrings("101:101", "101:102") << Lookups(101);
    }
    void sourceChangedBeforeItsDelete()
    {
        QFETCH(QString, change);
        QFETCH(QString, changed);
        QFETCH(QStringList, settings);
        QFETCH(QStringList, statements);
        // 777 makes this a delete without a move.
        prepare("101", "777", true);
        m_fixture->store().run(ClientStore::Part::Client, 1001, 2026, change);
        m_fixture->boxes.answerNext(MessageBoxes::Answer::Yes);
        m_fixture->boxes.answerNext(MessageBoxes::Answer::Ok);
        m_fixture->driver().click("cmdTransfer");

        const QString failure =
            "Ingenting er slettet: " + changed + ". Kontroller beskrivelsene og prøv igjen.";
        QCOMPARE(m_fixture->boxes.asked,
                 (QList<MessageBoxes::Request>{
                     DeleteQuestion("TIL gridcol 777", 101, "Lønnsart 101 (Klient/system)"),
                     FailureBox(RolledBackBox(failure))}));
        // The source looked up again; then both boxes are described afresh.
        QCOMPARE(m_fixture->trace.statements,
                 statements + statements + QStringList{Sent::Exists(777)});
        QCOMPARE(transferLog(), "\r\nIngen transaksjoner er flyttet: TIL gridcol 777 er ikke "
                                "beskrevet.\r\nSletter lønnsinnstilling/gridcol 101" +
                                    RolledBackLog(failure));
        verifyRows(m_fixture->store(), PayrollRowsBefore, InvoiceRowsBefore, settings);
        // A single expected statement means the row was deleted, so the description is empty;
        // otherwise it shows the new type 102.
        QCOMPARE(m_fixture->description("lbl_FROM_Text"),
                 statements.size() == 1 ? QString()
                                        : QStringLiteral("Lønnsart 102 (Klient/system)"));
    }

    // A DELETE that removes no row is not logged as done: here a trigger of the database keeps
    // the row without a failure.
    void deleteThatRemovesNoRowFails()
    {
        // A trigger makes a DELETE on Payroll keep its row without raising anything.
        m_fixture->store().keepRows(ClientStore::Part::Client, 1001, 2026, "Payroll", "DELETE");
        prepare("101", "777", true);
        m_fixture->boxes.answerNext(MessageBoxes::Answer::Yes);
        m_fixture->boxes.answerNext(MessageBoxes::Answer::Ok);
        m_fixture->driver().click("cmdTransfer");

        const QString failure = "Fant ikke lønnsinnstilling 101, så ingenting er slettet.";
        QCOMPARE(m_fixture->boxes.asked,
                 (QList<MessageBoxes::Request>{
                     DeleteQuestion("TIL gridcol 777", 101, "Lønnsart 101 (Klient/system)"),
                     FailureBox(RolledBackBox(failure))}));
        // The statements match a successful delete, so only a count of zero removed rows can show
        // the failure here.
        QCOMPARE(m_fixture->trace.statements, Sent::DeleteAlone(101));
        QCOMPARE(transferLog(), "\r\nIngen transaksjoner er flyttet: TIL gridcol 777 er ikke "
                                "beskrevet.\r\nSletter lønnsinnstilling/gridcol 101" +
                                    RolledBackLog(failure));
        verifyRows(m_fixture->store(), PayrollRowsBefore, InvoiceRowsBefore, SettingsBefore);
    }

    // A trigger makes one statement fail: nothing after it is sent, and the transfer is rolled
    // back, so what ran before is undone too; where the delete commits apart from the move, the
    // move stays done and the source is kept.
    void failingStatement_data()
    {
        // Each row names where the trigger goes, the statements sent up to and including the one
        // that fails, and the log written before the failure.
        QTest::addColumn<bool>("inClientDatabase");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("event");
        QTest::addColumn<QString>("raised");
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<QString>("logBeforeFailure");
        // The first update fails in the year's database, so nothing after it is sent.
        QTest::newRow("first update")
            << false << "TransPayroll"
            << "UPDATE"
            << "Lønnstranser er låst" << Recheck150And200 + QStringList{MovePayroll(150, 200)}
            << StartLine150To200;
        QTest::newRow("second update")
            << false << "TransInvoice"
            << "UPDATE"
            << "Fakturatranser er låst"
            << Recheck150And200 + QStringList{MovePayroll(150, 200), MoveInvoice(150, 200)}
            << StartLine150To200 + "\r\n" + PayrollMovedLine;
        // The delete fails in the client database; whether the earlier move stays depends on
        // deleteCommitsApart().
        QTest::newRow("delete") << true << "Payroll"
                                << "DELETE"
                                << "Lønnsinnstillingen er i bruk"
                                << Recheck150And200 +
                                       QStringList{MovePayroll(150, 200), MoveInvoice(150, 200)} +
                                       Sent::DeleteAfterMove(150, deleteCommitsApart())
                                << StartLine150To200 + "\r\n" + PayrollMovedLine + "\r\n" +
                                       InvoiceMovedLine +
                                       "\r\nSletter lønnsinnstilling/gridcol 150";
    }
    void failingStatement()
    {
        QFETCH(bool, inClientDatabase);
        QFETCH(QString, table);
        QFETCH(QString, event);
        QFETCH(QString, raised);
        QFETCH(QStringList, statements);
        QFETCH(QString, logBeforeFailure);
        // A trigger raises the given message on that table and event, in the chosen part of client
        // 1001's 2026 data.
        m_fixture->store().refuse(inClientDatabase ? ClientStore::Part::Client
                                                   : ClientStore::Part::Year,
                                  1001, 2026, table, event, raised);
        prepare("150", "200", true);
        QStringList logAtBox;
        // Records the log at each box. It is empty at the confirmation, and at the failure box it
        // holds only the lines from before the failure.
        m_fixture->boxes.onAsk = [&](const MessageBoxes::Request &) {
            logAtBox.append(transferLog());
        };
        m_fixture->boxes.answerNext(MessageBoxes::Answer::Yes);
        m_fixture->boxes.answerNext(MessageBoxes::Answer::Ok);
        clickTransferWatchingThePaints();

        QCOMPARE(m_fixture->boxes.asked.size(), 2);
        // The start line follows the confirmation; the failure is shown before it is logged.
        QCOMPARE(logAtBox, (QStringList{QString(), logBeforeFailure}));
        const QString boxText = m_fixture->boxes.asked.at(1).text;
        // The engine's message is the part of the box text before the first blank line. Its exact
        // wording varies by engine, so only its containing the raised text is checked.
        const QString engineMessage = boxText.section(QStringLiteral("\n\n"), 0, 0);
        QVERIFY2(engineMessage.contains(raised), qPrintable(engineMessage));
        // The move survives only when the failing delete commits apart from it.
        const bool moveKept = inClientDatabase && deleteCommitsApart();
        const QString outcome = moveKept ? MovedSourceKeptLine(150, 200) : RolledBackLine;
        QCOMPARE(m_fixture->boxes.asked.at(1),
                 FailureBox(engineMessage + QStringLiteral("\n\n") + outcome));
        QCOMPARE(m_fixture->trace.statements, CountReferences(150) + statements);
        // The failure is logged after "FEIL - ", followed by the line telling what became of the
        // transfer.
        const QString log = logBeforeFailure + "\r\nFEIL - " + engineMessage + "\r\n" + outcome;
        QCOMPARE(transferLog(), log);
        QCOMPARE(m_painted.last(), log);
        verifyRows(m_fixture->store(), moveKept ? PayrollRowsMoved : PayrollRowsBefore,
                   moveKept ? InvoiceRowsMoved : InvoiceRowsBefore, SettingsBefore);
    }

    // The server goes away between the lookups and the transfer: beginning the transaction fails
    // on the "FEIL - " path with the component's message, and no change is sent.
    void serverLostBeforeTheTransfer()
    {
        prepare("150", "200", true);
        // endSessions() returns false on SQLite, where there is no server session to end.
        if (!m_fixture->store().endSessions())
            QSKIP("SQLite files have no server to lose");
        m_fixture->boxes.answerNext(MessageBoxes::Answer::Yes);
        m_fixture->boxes.answerNext(MessageBoxes::Answer::Ok);
        m_fixture->driver().click("cmdTransfer");

        QCOMPARE(m_fixture->boxes.asked.size(), 2);
        const QString message = m_fixture->boxes.asked.at(1).text;
        // The component's message is whatever the backend reports, so it is taken from the box and
        // only required to be non-empty.
        const QString failure = message.section(QStringLiteral("\n\n"), 0, 0);
        QVERIFY(!failure.isEmpty());
        QCOMPARE(m_fixture->boxes.asked.at(1), FailureBox(RolledBackBox(failure)));
        for (const QString &statement : std::as_const(m_fixture->trace.statements))
            QVERIFY2(statement.startsWith("SELECT "), qPrintable(statement));
        QCOMPARE(transferLog(), StartLine150To200 + RolledBackLog(failure));
        verifyRows(m_fixture->store(), PayrollRowsBefore, InvoiceRowsBefore, SettingsBefore);
    }

    // Ids and flags left from a dropped connection never reach a database.
    void transferAfterDisconnectSendsNothing()
    {
        prepare("150", "200", true);
        // The case starts connected, so this click disconnects, while the ids and the tick stay
        // filled in.
        m_fixture->driver().click("cmdConnect");
        // Ok to the failure box that says there is no connection.
        m_fixture->boxes.answerNext(MessageBoxes::Answer::Ok);
        m_fixture->driver().click("cmdTransfer");

        QCOMPARE(m_fixture->boxes.asked,
                 QList<MessageBoxes::Request>{FailureBox(NotConnectedText)});
        QCOMPARE(m_fixture->trace.statements, QStringList());
        // The failure is logged even though no statement reached any database.
        QCOMPARE(transferLog(), "\r\nFEIL - " + NotConnectedText);
        verifyRows(m_fixture->store(), PayrollRowsBefore, InvoiceRowsBefore, SettingsBefore);
    }

    // Described on client 1001, the target 200 does not exist at client 2002: after the
    // reconnect nothing authorises a move there.
    void reconnectToAnotherClientDropsStaleFlags()
    {
        prepare("150", "200", false);
        // Disconnect, switch to client 2002, and connect again; the ids 150 and 200 typed for
        // client 1001 stay in their boxes.
        m_fixture->driver().click("cmdConnect");
        m_fixture->driver().type("txtClientNumber", "2002");
        m_fixture->driver().click("cmdConnect");
        // Drops the statements sent by the reconnect, so only what the click sends is checked.
        m_fixture->trace.statements.clear();
        m_fixture->driver().click("cmdTransfer");

        QVERIFY(m_fixture->boxes.asked.isEmpty());
        QCOMPARE(m_fixture->trace.statements, QStringList());
        QCOMPARE(transferLog(),
                 "\r\nIngen transaksjoner er flyttet: TIL gridcol 200 er ikke beskrevet.");
        const auto year = ClientStore::Part::Year;
        // Client 2002's transaction rows still point at 150 and 600, so nothing was moved there.
        QCOMPARE(m_fixture->store().pairs(year, 2002, 2026,
                                          "SELECT id, GridColRef FROM TransPayroll ORDER BY id"),
                 (QStringList{"1:150", "2:600"}));
        QCOMPARE(m_fixture->store().pairs(year, 2002, 2026,
                                          "SELECT id, GridColRef FROM TransInvoice ORDER BY id"),
                 QStringList{"1:150"});
    }

    // The failure kind is stored as an int and cast back in the test.
    void callFailsOutright_data()
    {
        QTest::addColumn<int>("failure");
        QTest::addColumn<QString>("failureText");
        QTest::newRow("execute throws") << int(BrokenDatabase::Failure::ExecuteThrows)
                                        << "Forbindelsen til databasen ble brutt";
        QTest::newRow("reading m_error throws")
            << int(BrokenDatabase::Failure::ErrorTextThrows) << "Feilteksten kan ikke leses";
    }
    void callFailsOutright()
    {
        QFETCH(int, failure);
        QFETCH(QString, failureText);
        // Disconnects from the working database before the factory is replaced.
        m_fixture->driver().click("cmdConnect");
        // From now on, logging in through KvorraClassId hands out a BrokenLogin that records into
        // the fixture's trace.
        m_fixture->components.registerClass(KvorraClassId, [&] {
            return std::make_unique<BrokenLogin>(BrokenDatabase::Failure(failure),
                                                 m_fixture->trace);
        });
        // Connects again, this time through the broken login.
        m_fixture->driver().click("cmdConnect");
        // Both ids are described because every lookup answers "600".
        prepare("150", "200", true);
        m_fixture->boxes.answerNext(MessageBoxes::Answer::Yes);
        m_fixture->boxes.answerNext(MessageBoxes::Answer::Ok);
        m_fixture->driver().click("cmdTransfer");

        // The confirmation's count fails as well, and says so.
        MessageBoxes::Request confirmation = Confirmation150To200(true);
        // The count reads as unreadable in both rows, and the text in parentheses is the one
        // m_error() throws.
        confirmation.informativeText =
            "Antallet transaksjoner som flyttes i 2026, kunne ikke leses "
            "(Feilteksten kan ikke leses).";
        QCOMPARE(
            m_fixture->boxes.asked,
            (QList<MessageBoxes::Request>{confirmation, FailureBox(RolledBackBox(failureText))}));
        // Every lookup of the broken object answers 600: the settings read as unchanged.
        const QStringList recheck = {"SELECT id AS it FROM t..Payroll WHERE id = 150",
                                     "SELECT SalaryType AS it FROM t..Payroll WHERE id = 150",
                                     "SELECT ActivitiesRef AS it FROM t..Payroll WHERE id = 150",
                                     "SELECT id AS it FROM t..Payroll WHERE id = 200",
                                     "SELECT SalaryType AS it FROM t..Payroll WHERE id = 200",
                                     "SELECT ActivitiesRef AS it FROM t..Payroll WHERE id = 200"};
        // The count stops at its first statement and the recheck sends all six lookups. The move
        // stops at its first update, so MoveInvoice is never sent.
        QCOMPARE(m_fixture->trace.statements, QStringList{CountReferences(150).first()} + recheck +
                                                  QStringList{MovePayroll(150, 200)});
        QCOMPARE(transferLog(), StartLine150To200 + RolledBackLog(failureText));
    }

private:
    // Types both ids, sets the tick, and forgets the statements and boxes so far.
    void prepare(const QString &from, const QString &to, bool deleteSource)
    {
        // Pasting the ids makes the dialog look them up, so both descriptions are filled before
        // any case clicks.
        m_fixture->driver().paste("txtGrid_FROM", from);
        m_fixture->driver().paste("txtGRID_to", to);
        m_fixture->driver().control<QCheckBox>("chkDelete")->setChecked(deleteSource);
        // Clearing the trace and the boxes after pasting leaves only what the click itself sends
        // and asks.
        m_fixture->trace.statements.clear();
        m_fixture->boxes.asked.clear();
    }

    // click() runs the command without an event loop, so only its explicit repaints can paint.
    void clickTransferWatchingThePaints()
    {
        // Flushes pending paints first, so the recorder sees only the paints made during the
        // click.
        QApplication::processEvents();
        PaintRecorder recorder(m_fixture->driver().label("lblTransferStatus"));
        // Clicks the button directly, so every paint the recorder sees comes from the command's
        // own repaints.
        m_fixture->driver().button("cmdTransfer")->click();
        // Cases read the last of these texts to prove the final log was on screen.
        m_painted = recorder.paintedTexts;
        QVERIFY(!m_painted.isEmpty());
    }

    // The log is the status label's text, with its lines separated by CRLF.
    QString transferLog() { return m_fixture->driver().label("lblTransferStatus")->text(); }

    // The texts painted on the status label during the last clickTransferWatchingThePaints() call.
    QStringList m_painted;
};
