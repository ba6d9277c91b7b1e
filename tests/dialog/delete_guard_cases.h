// The delete step's guard: a payroll setting is deleted only when no transaction of any year of
// the client refers to it. Client 1001 has the connected year 2026 and the year 2025; client 2002
// refers to the same ids in its own year, which never counts for client 1001.
#pragma once

#include "dialog_cases.h"
#include "sample_rows.h"
#include "transfer_statements.h"
#include "wrapped_login.h"

namespace {

using Part = ClientStore::Part;

const QString DeleteStart = QStringLiteral("Sletter lønnsinnstilling/gridcol ");
const QString EndLine = QStringLiteral(
    "Oppdatering fullført, sjekk at dataene er riktige. Lønnsinnstilling må slettes manuelt.");
// The target 777 is not described: the log says why nothing moves.
const QString SkippedTo777 =
    QStringLiteral("\r\nIngen transaksjoner er flyttet: TIL gridcol 777 er ikke beskrevet.");
const QString MovedLog150To200 =
    QStringLiteral("Starter overføring FRA gridcol 150 TIL 200\r\n- Lønnstranser er oppdatert\r\n"
                   "- Fakturatranser er oppdatert");

using Sent::CountReferences;
using Sent::DeleteSetting;
using Sent::ReadSetting;

QString InUseText(int id, const QString &perYear)
{
    return QStringLiteral("Lønnsinnstilling %1 er ikke slettet fordi transaksjoner fortsatt viser "
                          "til den. %2 Transaksjonene må flyttes til en annen lønnsinnstilling "
                          "først.")
        .arg(QString::number(id), perYear);
}
QString UncheckedText(int id, const QString &where)
{
    return QStringLiteral("Lønnsinnstilling %1 er ikke slettet fordi det ikke kunne kontrolleres "
                          "om transaksjoner i %2 viser til den: ")
        .arg(QString::number(id), where);
}

// Year 2025 of client 1001: 150 once on each side, 501 twice on payroll only.
const QStringList Year2025Rows = {
    "INSERT INTO TransPayroll (id, GridColRef, EmployeeNo, TransDate, AmountCents) VALUES"
    " (1, 150, 11, '2025-06-30', 100000), (2, 501, 12, '2025-06-30', 200000),"
    " (3, 501, 13, '2025-07-31', 300000)",
    "INSERT INTO TransInvoice (id, GridColRef, EmployeeNo, InvoiceNo, TransDate, AmountCents)"
    " VALUES (1, 150, 11, 8001, '2025-06-30', 5000)"};

const QStringList Payroll2025 = {"1:150", "2:501", "3:501"};
const QStringList Invoice2025 = {"1:150"};
// A connection that hands out the real database object but reaches no other year, as another
// component's connection may.
class SingleYearConnection : public KvorraLib::Connection
{
public:
    explicit SingleYearConnection(std::unique_ptr<KvorraLib::Connection> real)
        : m_real(std::move(real))
    {
    }
    KvorraLib::Database *db() override { return m_real->db(); }
    std::unique_ptr<KvorraLib::Transaction> transaction() override { return m_real->transaction(); }

private:
    std::unique_ptr<KvorraLib::Connection> m_real;
};

using SingleYearLogin = WrappedLogin<SingleYearConnection>;

} // namespace

class TestDeleteGuard : public DialogCases
{
    Q_OBJECT

public:
    explicit TestDeleteGuard(DialogBackend backend) : DialogCases(backend, CaseStart::Connected) {}

private slots:
    // The target 777 does not exist, so the move is skipped and only the delete step runs.
    void deleteWithTheMoveSkipped_data()
    {
        QTest::addColumn<int>("source");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("referred to in no year") << 101 << QString();
        QTest::newRow("referred to in the connected year")
            << 600 << InUseText(600, "År 2026: 1 lønnstransaksjon og 1 fakturatransaksjon.");
        QTest::newRow("referred to in the other year only")
            << 501 << InUseText(501, "År 2025: 2 lønnstransaksjoner og 0 fakturatransaksjoner.");
        QTest::newRow("referred to in both years")
            << 150
            << InUseText(150, "År 2026: 3 lønnstransaksjoner og 2 fakturatransaksjoner. År 2025: "
                              "1 lønnstransaksjon og 1 fakturatransaksjon.");
    }
    void deleteWithTheMoveSkipped()
    {
        QFETCH(int, source);
        QFETCH(QString, refusal);
        prepare(QString::number(source), "777");
        m_fixture->boxes.answerNext(MessageBoxes::Answer::Yes);
        if (!refusal.isEmpty())
            m_fixture->boxes.answerNext(MessageBoxes::Answer::Ok);
        m_fixture->driver().click("cmdTransfer");
        takeDeleteQuestion(source);

        const QString deleteLine = SkippedTo777 + "\r\n" + DeleteStart + QString::number(source);
        if (refusal.isEmpty()) {
            QVERIFY(m_fixture->boxes.asked.isEmpty());
            QCOMPARE(m_fixture->trace.statements, Sent::DeleteAlone(source));
            QCOMPARE(transferLog(),
                     deleteLine + "\r\n- Lønnsinnstilling 101 slettet\r\n" + EndLine);
        } else {
            verifyRefused(refusal, Sent::Lookups(source) + CountReferences(source), deleteLine);
        }
        verifyBothYears(PayrollRowsBefore, InvoiceRowsBefore,
                        refusal.isEmpty() ? Without(SettingsBefore, "101:101") : SettingsBefore);
    }

    // The move empties the connected year, but year 2025 still refers to the source.
    void deleteAfterTheMoveWhileAnotherYearRefers()
    {
        prepare("150", "200");
        m_fixture->boxes.answerNext(MessageBoxes::Answer::Yes);
        m_fixture->boxes.answerNext(MessageBoxes::Answer::Ok);
        m_fixture->driver().click("cmdTransfer");

        QCOMPARE(m_fixture->boxes.asked.first().text, QStringLiteral("Er du HELT sikker? 100%?"));
        m_fixture->boxes.asked.removeFirst();
        // The confirmation counts what moves; both settings are looked up again before the move.
        const QStringList moves =
            CountReferences(150) + Sent::Lookups(150) + Sent::Lookups(200) +
            QStringList{Sent::MovePayroll(150, 200), Sent::MoveInvoice(150, 200)};
        verifyRefused(InUseText(150, "År 2025: 1 lønnstransaksjon og 1 fakturatransaksjon."),
                      moves + CountReferences(150),
                      MovedLog150To200 + "\r\n" + DeleteStart + "150");
        verifyBothYears(PayrollRowsBefore, InvoiceRowsBefore, SettingsBefore);
    }

    // A year that cannot be read may refer to the setting: the delete is refused, and sent once
    // the year can be read again. SQLite's year file is locked by another program past the busy
    // wait (the busy text); the server's year schema is closed to the login (its own message).
    // Either is met as the transaction takes its locks, before anything is sent.
    void yearUnreadable_data()
    {
        QTest::addColumn<qint32>("year");
        QTest::newRow("the other year") << 2025;
        QTest::newRow("the connected year") << 2026;
    }
    void yearUnreadable()
    {
        QFETCH(qint32, year);
        prepare("101", "777");
        m_fixture->boxes.answerNext(MessageBoxes::Answer::Yes);
        m_fixture->boxes.answerNext(MessageBoxes::Answer::Ok);
        m_fixture->store().whileYearUnreadable(
            1001, year, [this] { m_fixture->driver().click("cmdTransfer"); });
        takeDeleteQuestion(101);

        QCOMPARE(m_fixture->boxes.asked.size(), 1);
        const QString shown =
            m_fixture->boxes.asked.first().text.section(QStringLiteral("\n\n"), 0, 0);
        const bool otherYear = year == 2025;
        const QString expectedStart = m_backend == DialogBackend::Sqlite
                                          ? BusyStart
                                          : (otherYear ? UncheckedText(101, "2025") : QString());
        QVERIFY2(shown.startsWith(expectedStart) && shown.size() > expectedStart.size(),
                 qPrintable(shown));
        verifyRefused(shown, QStringList(), SkippedTo777 + "\r\n" + DeleteStart + "101");
        verifyBothYears(PayrollRowsBefore, InvoiceRowsBefore, SettingsBefore);

        prepare("101", "777");
        m_fixture->boxes.answerNext(MessageBoxes::Answer::Yes);
        m_fixture->driver().click("cmdTransfer");
        takeDeleteQuestion(101);
        QVERIFY(m_fixture->boxes.asked.isEmpty());
        QCOMPARE(m_fixture->trace.statements, Sent::DeleteAlone(101));
        verifyBothYears(PayrollRowsBefore, InvoiceRowsBefore, Without(SettingsBefore, "101:101"));
    }

    // A connection that cannot tell the client's other years never lets the delete through.
    void connectionWithoutOtherYears()
    {
        m_fixture->driver().click("cmdConnect");
        m_fixture->components.registerClass(KvorraClassId, [this] {
            return std::make_unique<SingleYearLogin>(m_fixture->realKvorra());
        });
        m_fixture->driver().connectTo(1001, 2026);
        prepare("101", "777");
        m_fixture->boxes.answerNext(MessageBoxes::Answer::Yes);
        m_fixture->boxes.answerNext(MessageBoxes::Answer::Ok);
        m_fixture->driver().click("cmdTransfer");
        takeDeleteQuestion(101);

        const QString refusal =
            UncheckedText(101, "klientens andre år") +
            "Denne forbindelsen når ikke klientens andre år, så de kan ikke leses.";
        QCOMPARE(m_fixture->boxes.asked.size(), 1);
        QCOMPARE(m_fixture->boxes.asked.first().text, RolledBackBox(refusal));
        QCOMPARE(transferLog(),
                 SkippedTo777 + "\r\n" + DeleteStart + "101" + RolledBackLog(refusal));
        verifyBothYears(PayrollRowsBefore, InvoiceRowsBefore, SettingsBefore);
    }

private:
    void addData() override { m_fixture->store().createYear(1001, 2025, Year2025Rows); }

    // Types both ids, ticks the delete, and forgets the statements and boxes so far.
    void prepare(const QString &from, const QString &to)
    {
        m_fixture->driver().paste("txtGrid_FROM", from);
        m_fixture->driver().paste("txtGRID_to", to);
        m_fixture->driver().control<QCheckBox>("chkDelete")->setChecked(true);
        m_fixture->trace.statements.clear();
        m_fixture->boxes.asked.clear();
    }

    QString transferLog() { return m_fixture->driver().label("lblTransferStatus")->text(); }

    // The move to 777 is skipped, so the delete of source was asked for first; forgets that box.
    void takeDeleteQuestion(int source)
    {
        QVERIFY(!m_fixture->boxes.asked.isEmpty());
        const MessageBoxes::Request question = m_fixture->boxes.asked.takeFirst();
        QCOMPARE(question.title, QStringLiteral("Slette lønnsinnstilling?"));
        QVERIFY2(question.text.contains(QStringLiteral("slette lønnsinnstilling %1 ").arg(source)),
                 qPrintable(question.text));
    }

    // The failure path with refusal, after the statements sent and the log so far; no DELETE.
    void verifyRefused(const QString &refusal, const QStringList &statements,
                       const QString &logBeforeFailure)
    {
        QCOMPARE(
            m_fixture->boxes.asked,
            (QList<MessageBoxes::Request>{{RolledBackBox(refusal), ApplicationTitle,
                                           MessageBoxes::Icon::None, MessageBoxes::Buttons::Ok}}));
        QCOMPARE(m_fixture->trace.statements, statements);
        QCOMPARE(transferLog(), logBeforeFailure + RolledBackLog(refusal));
    }

    // The rows of client 1001 in both years and its settings; year 2025 never changes.
    // The rows of 2026 as given, and those of 2025 as made.
    void verifyBothYears(const QStringList &payroll2026, const QStringList &invoice2026,
                         const QStringList &settings)
    {
        verifyRows(m_fixture->store(), payroll2026, invoice2026, settings);
        const ClientStore &store = m_fixture->store();
        QCOMPARE(store.pairs(Part::Year, 1001, 2025,
                             "SELECT id, GridColRef FROM TransPayroll ORDER BY id"),
                 Payroll2025);
        QCOMPARE(store.pairs(Part::Year, 1001, 2025,
                             "SELECT id, GridColRef FROM TransInvoice ORDER BY id"),
                 Invoice2025);
    }
};
