// Connecting to a client's databases for a year, and disconnecting.
#pragma once

#include "dialog_cases.h"

#include <QPointer>

#include <stdexcept>

namespace {

// The status label's text colour per state: Blue once connected, Red after a refusal, Black when
// cleared by a disconnect or an empty year.
const QColor Black(0, 0, 0);
const QColor Blue(0, 0, 255);
const QColor Red(255, 0, 0);

// Payroll rows for ids 150 and 600; id 600's values are what give the "Lønnsart 610 (Timeart 12)"
// description checked after a disconnect.
const QStringList Settings150And600 = {
    "INSERT INTO Payroll (id, SalaryType, ActivitiesRef) VALUES (150, '120', NULL)",
    "INSERT INTO Payroll (id, SalaryType, ActivitiesRef) VALUES (600, '610', 12)",
};

// A login component whose Loginn fails in a way the real one cannot be made to on demand; with
// NotCreated the registry's factory gives no component at all.
class FailingLogin : public KvorraLib::LoginComponent
{
public:
    // NotCreated is acted on only by the test's factory, which then returns no component; were
    // Loginn reached with it, it would behave as RefusesAfterConnecting.
    enum class Failure { Throws, RefusesAfterConnecting, AcceptsWithoutConnection, NotCreated };

    // handedOut is held by reference, so the caller's QPointer must outlive this component; in
    // componentFailure it is a local of the test.
    FailingLogin(Failure failure, std::unique_ptr<KvorraLib::LoginComponent> real,
                 QPointer<KvorraLib::Database> &handedOut)
        : m_failure(failure), m_real(std::move(real)), m_handedOut(handedOut)
    {
    }

    bool Loginn(qint32 clientNumber, const QString &userName, const QString &password,
                std::unique_ptr<KvorraLib::Connection> &connection, qint32 year) override
    {
        // The exception leaves Loginn without touching connection, so the dialog gets neither a
        // result nor a database.
        if (m_failure == Failure::Throws)
            throw std::runtime_error("Kvorra svarer ikke");
        // Reports success but leaves connection as the caller passed it, so the dialog must notice
        // there is nothing to run statements on.
        if (m_failure == Failure::AcceptsWithoutConnection)
            return true;
        // The real login really connects, and its database is recorded before the refusal; the
        // QPointer turns null once that Database object is destroyed, which is how the test sees
        // the dialog dropped it.
        if (m_real->Loginn(clientNumber, userName, password, connection, year))
            m_handedOut = connection->db();
        return false;
    }
    // This fixed text is the box message expected for the "refused after connecting" row.
    QString m_error() const override { return QStringLiteral("Avvist av Kvorra"); }

private:
    Failure m_failure;
    std::unique_ptr<KvorraLib::LoginComponent> m_real;
    QPointer<KvorraLib::Database> &m_handedOut;
};

} // namespace

class TestConnecting : public DialogCases
{
    Q_OBJECT

public:
    explicit TestConnecting(DialogBackend backend) : DialogCases(backend, CaseStart::Fixture) {}

private slots:
    // The dialog logs in with an empty user name and password; each trace entry is client, user,
    // password, year.
    void connectAccepted()
    {
        m_fixture->createClient(1001, 2026, Settings150And600, {});
        m_fixture->openDialog();
        m_fixture->driver().connectTo(1001, 2026);

        QCOMPARE(m_fixture->trace.logins, (QList<LoginCall>{{1001, "", "", 2026}}));
        QVERIFY(m_fixture->boxes.asked.isEmpty());
        verifyConnected(true);
        QCOMPARE(m_fixture->driver().label("lblDBstatus")->text(),
                 QStringLiteral("Koblet til database"));
        QCOMPARE(statusColour(), Blue);
    }

    // 0 means no client at all; 2025 makes the client exist, but with a year other than the 2026
    // asked for.
    void refused_data()
    {
        QTest::addColumn<qint32>("existingYear");
        QTest::newRow("missing client") << 0;
        QTest::newRow("missing year") << 2025;
    }
    void refused()
    {
        QFETCH(qint32, existingYear);
        if (existingYear != 0)
            m_fixture->createClient(1001, existingYear, Settings150And600, {});
        // Taken before the attempt, to show that a refused login creates no database file or
        // schema.
        const QStringList databasesBefore = m_fixture->store().databases();
        m_fixture->openDialog();
        m_fixture->boxes.answerNext(MessageBoxes::Answer::Ok);
        m_fixture->driver().tryConnect(1001, 2026);

        // Asks the real component the same login directly, so the expected box text comes from the
        // component rather than from a copy of its message.
        std::unique_ptr<KvorraLib::Connection> unused;
        const auto component = m_fixture->realKvorra();
        QVERIFY(!component->Loginn(1001, {}, {}, unused, 2026));
        // A non-empty error keeps the box comparison below from passing on two empty texts.
        QVERIFY(!component->m_error().isEmpty());
        QCOMPARE(
            m_fixture->boxes.asked,
            (QList<MessageBoxes::Request>{{component->m_error(), ApplicationTitle,
                                           MessageBoxes::Icon::None, MessageBoxes::Buttons::Ok}}));
        QCOMPARE(m_fixture->driver().label("lblDBstatus")->text(),
                 QStringLiteral("Ikke koblet til..."));
        QCOMPARE(statusColour(), Red);
        verifyConnected(false);
        QCOMPARE(m_fixture->store().databases(), databasesBefore);
    }

    // The first attempt, for client 1002, which does not exist, is refused; the second click must
    // take the client number now in the box, 1001, so the trace holds both logins in that order.
    void retryUsesTheNumbersThenInTheBoxes()
    {
        m_fixture->createClient(1001, 2026, Settings150And600, {});
        m_fixture->openDialog();
        m_fixture->boxes.answerNext(MessageBoxes::Answer::Ok);
        m_fixture->driver().tryConnect(1002, 2026);
        verifyConnected(false);

        m_fixture->driver().type("txtClientNumber", "1001");
        m_fixture->driver().click("cmdConnect");
        QCOMPARE(m_fixture->trace.logins,
                 (QList<LoginCall>{{1002, "", "", 2026}, {1001, "", "", 2026}}));
        verifyConnected(true);
        QCOMPARE(statusColour(), Blue);
    }

    // After a refusal the status is Red; clicking with an empty year clears the status to Black
    // without a second login or a second box.
    void emptyYearOnlyClearsTheStatus()
    {
        m_fixture->openDialog();
        m_fixture->boxes.answerNext(MessageBoxes::Answer::Ok);
        m_fixture->driver().tryConnect(1001, 2026);
        QCOMPARE(statusColour(), Red);

        m_fixture->driver().type("txtYear", "");
        m_fixture->driver().click("cmdConnect");
        QCOMPARE(m_fixture->driver().label("lblDBstatus")->text(), QString());
        QCOMPARE(statusColour(), Black);
        QCOMPARE(m_fixture->trace.logins.size(), 1);
        QCOMPARE(m_fixture->boxes.asked.size(), 1);
        verifyConnected(false);
    }

    void disconnectKeepsTheIdsAndClearsTheLog()
    {
        m_fixture->createClient(1001, 2026, Settings150And600, {});
        m_fixture->openDialog();
        m_fixture->driver().connectTo(1001, 2026);
        QTest::keyClicks(m_fixture->driver().box("txtGrid_FROM"), "100");
        QTest::keyClicks(m_fixture->driver().box("txtGRID_to"), "600");
        // Ids 100 and 600 run no statement: the log then holds an empty line and the end line.
        m_fixture->driver().click("cmdTransfer");
        QVERIFY(!m_fixture->driver().label("lblTransferStatus")->text().isEmpty());
        // Counted here to show that disconnecting runs no statement.
        const int statementsBefore = m_fixture->trace.statements.size();

        // The last database handed out is alive while connected; "Koble fra" must destroy it,
        // which turns the QPointer null.
        QVERIFY(!m_fixture->trace.databases.last().isNull());
        m_fixture->driver().click("cmdConnect");
        QVERIFY(m_fixture->trace.databases.last().isNull());
        verifyConnected(false);
        QCOMPARE(m_fixture->driver().label("lblDBstatus")->text(), QString());
        QCOMPARE(statusColour(), Black);
        QCOMPARE(m_fixture->driver().label("lblTransferStatus")->text(), QString());
        QCOMPARE(m_fixture->driver().box("txtGrid_FROM")->text(), QStringLiteral("100"));
        QCOMPARE(m_fixture->driver().box("txtGRID_to")->text(), QStringLiteral("600"));
        // The descriptions stay as they were: a disconnect keeps the ids and what they found.
        QCOMPARE(m_fixture->description("lbl_TO_Text"),
                 QStringLiteral("Lønnsart 610 (Timeart 12)"));
        QCOMPARE(m_fixture->trace.statements.size(), statementsBefore);

        // And back: a second connect makes a new login.
        m_fixture->driver().click("cmdConnect");
        verifyConnected(true);
        // A fresh login, not the one made before the disconnect.
        QCOMPARE(m_fixture->trace.logins.size(), 2);
    }

    // Closing disconnects as "Koble fra" does: shown again, the dialog is disconnected and a
    // transfer sends nothing until it connects again.
    void closingDisconnects()
    {
        m_fixture->createClient(1001, 2026, Settings150And600, {});
        frmTransfer &dialog = m_fixture->openDialog();
        m_fixture->driver().connectTo(1001, 2026);
        QTest::keyClicks(m_fixture->driver().box("txtGrid_FROM"), "150");
        QTest::keyClicks(m_fixture->driver().box("txtGRID_to"), "600");
        QCOMPARE(m_fixture->trace.databases.size(), 1);
        QVERIFY(!m_fixture->trace.databases.first().isNull());
        // close() returning true means the close was accepted; the one database handed out must be
        // gone by then.
        QVERIFY(dialog.close());
        QVERIFY(m_fixture->trace.databases.first().isNull());

        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        verifyConnected(false);
        QCOMPARE(m_fixture->driver().label("lblDBstatus")->text(), QString());
        QCOMPARE(statusColour(), Black);
        const int statementsBefore = m_fixture->trace.statements.size();
        // The box for a transfer without a connection needs an answer queued before the click.
        m_fixture->boxes.answerNext(MessageBoxes::Answer::Ok);
        m_fixture->driver().click("cmdTransfer");
        QCOMPARE(m_fixture->boxes.asked.last().text,
                 QStringLiteral("Ingen database er koblet til. Koble til klientens database "
                                "før overføring."));
        QCOMPARE(m_fixture->trace.statements.size(), statementsBefore);

        m_fixture->driver().click("cmdConnect");
        verifyConnected(true);
        QCOMPARE(m_fixture->trace.logins.size(), 2);
    }

    // The status is painted cleared before the login and painted again as soon as it succeeds.
    void statusIsRepaintedAtOnce_data()
    {
        QTest::addColumn<bool>("clientExists");
        QTest::addColumn<QStringList>("painted");
        // Only the cleared text is painted for a refusal: the refusal text set afterwards is not
        // painted while the click runs.
        QTest::newRow("accepted") << true << QStringList{"", "Koblet til database"};
        QTest::newRow("refused") << false << QStringList{""};
    }
    void statusIsRepaintedAtOnce()
    {
        QFETCH(bool, clientExists);
        QFETCH(QStringList, painted);
        // A box is expected only when the client is missing, so only then is an answer queued.
        if (clientExists)
            m_fixture->createClient(1001, 2026, Settings150And600, {});
        else
            m_fixture->boxes.answerNext(MessageBoxes::Answer::Ok);
        m_fixture->openDialog();
        m_fixture->driver().type("txtClientNumber", "1001");
        m_fixture->driver().type("txtYear", "2026");
        // When the refusal box is asked, the label must already show the cleared text.
        m_fixture->boxes.onAsk = [this](const MessageBoxes::Request &) {
            QCOMPARE(m_fixture->driver().label("lblDBstatus")->text(), QString());
        };
        // Flushes the paints from opening the dialog and typing, so the recorder sees only what
        // the click paints.
        QApplication::processEvents();
        PaintRecorder recorder(m_fixture->driver().label("lblDBstatus"));
        // click() runs the handler without an event loop: only explicit repaints can paint.
        m_fixture->driver().button("cmdConnect")->click();
        QCOMPARE(recorder.paintedTexts, painted);
    }

    // Every way the component can fail is told in one box and leaves the dialog disconnected.
    // The failures that reach no database run once, on SQLite.
    void componentFailure_data()
    {
        QTest::addColumn<int>("failure");
        QTest::addColumn<QString>("message");
        QTest::newRow("refused after connecting")
            << int(FailingLogin::Failure::RefusesAfterConnecting) << "Avvist av Kvorra";
        // Only the first row runs on every backend; the rows after this reach no database.
        if (m_backend != DialogBackend::Sqlite)
            return;
        QTest::newRow("Loginn throws")
            << int(FailingLogin::Failure::Throws) << "Kvorra svarer ikke";
        // An accepted login with nothing to run statements on must not show as connected.
        QTest::newRow("accepted without a connection")
            << int(FailingLogin::Failure::AcceptsWithoutConnection)
            << "Innloggingen ga ingen forbindelse til databasen. Prøv å koble til igjen.";
        // The expected text comes from a registry built the same way, not from a copy of its
        // message.
        QTest::newRow("component cannot be created")
            << int(FailingLogin::Failure::NotCreated) << notCreatedMessage();
    }
    void componentFailure()
    {
        QFETCH(int, failure);
        QFETCH(QString, message);
        // notCreatedMessage gives an empty text when create does not throw; this check stops such
        // a row from passing.
        QVERIFY(!message.isEmpty());
        m_fixture->createClient(1001, 2026, Settings150And600, {});
        QPointer<KvorraLib::Database> handedOut;
        // The lambda captures failure and handedOut by reference; both are locals that outlive the
        // connect attempt below. The component it makes wraps a fresh real component.
        m_fixture->components.registerClass(
            KvorraClassId, [&]() -> std::unique_ptr<KvorraLib::LoginComponent> {
                if (FailingLogin::Failure(failure) == FailingLogin::Failure::NotCreated)
                    return nullptr;
                return std::make_unique<FailingLogin>(FailingLogin::Failure(failure),
                                                      m_fixture->realKvorra(), handedOut);
            });
        m_fixture->openDialog();
        m_fixture->boxes.answerNext(MessageBoxes::Answer::Ok);
        m_fixture->driver().tryConnect(1001, 2026);

        QCOMPARE(m_fixture->boxes.asked,
                 (QList<MessageBoxes::Request>{{message, ApplicationTitle, MessageBoxes::Icon::None,
                                                MessageBoxes::Buttons::Ok}}));
        QCOMPARE(m_fixture->driver().label("lblDBstatus")->text(),
                 QStringLiteral("Ikke koblet til..."));
        QCOMPARE(statusColour(), Red);
        verifyConnected(false);
        // Whatever the component handed back with its refusal is not kept.
        QVERIFY(handedOut.isNull());
    }

private:
    // What a registry says when its factory gives no component.
    static QString notCreatedMessage()
    {
        // A registry of its own, so the fixture's registration is left alone.
        KvorraLib::ComponentRegistry registry;
        registry.registerClass(KvorraClassId,
                               [] { return std::unique_ptr<KvorraLib::LoginComponent>(); });
        try {
            registry.create(KvorraClassId);
        } catch (const std::runtime_error &failure) {
            return QString::fromUtf8(failure.what());
        }
        // Reached only when create did not throw.
        return QString();
    }

    QColor statusColour()
    {
        // Read from the WindowText role of the label's palette.
        return m_fixture->driver().label("lblDBstatus")->palette().color(QPalette::WindowText);
    }

    // The caption and which group of boxes is editable follow the state.
    void verifyConnected(bool connected)
    {
        QCOMPARE(m_fixture->driver().button("cmdConnect")->text(),
                 connected ? QStringLiteral("Koble fra") : QStringLiteral("Koble til"));
        QCOMPARE(m_fixture->driver().box("txtClientNumber")->isEnabled(), !connected);
        QCOMPARE(m_fixture->driver().box("txtYear")->isEnabled(), !connected);
        QCOMPARE(m_fixture->driver().box("txtGrid_FROM")->isEnabled(), connected);
        QCOMPARE(m_fixture->driver().box("txtGRID_to")->isEnabled(), connected);
        // The transfer button and the delete check box are enabled in both states; a transfer
        // while disconnected answers with a box instead, as closingDisconnects shows.
        QVERIFY(m_fixture->driver().button("cmdTransfer")->isEnabled());
        QVERIFY(m_fixture->driver().control<QCheckBox>("chkDelete")->isEnabled());
    }
};
