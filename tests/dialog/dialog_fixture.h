// Shared fixture of the dialog tests: the real frmTransfer, shown offscreen, with the real login
// component on SQLite files in a temporary folder or on the PostgreSQL test server. Message boxes
// are answered from a script, the settings store and the transfer journal live in the temporary
// folder, and every login and statement that reaches the component is recorded. Tests drive the
// dialog through driver(), whose failed steps fail the test case.
#pragma once

#include "client_store.h"
#include "dialog_driver.h"
#include "frm_transfer.h"
#include "login.h"
#include "message_boxes.h"

#include "program_settings.h"
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>

#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <deque>
#include <functional>
#include <memory>

inline char *toString(const MessageBoxes::Request &request)
{
    return QTest::toString(QStringLiteral("box(\"%1\", \"%2\", icon %3, buttons %4, default %5, "
                                          "informative \"%6\")")
                               .arg(request.text, request.title)
                               .arg(int(request.icon))
                               .arg(int(request.buttons))
                               .arg(request.defaultAnswer ? int(*request.defaultAnswer) : -1)
                               .arg(request.informativeText));
}

// Answers each box with the next scripted answer and records what it asked. A box that no
// answer was scripted for fails the test at once instead of blocking it.
class ScriptedMessageBoxes : public MessageBoxes
{
public:
    void answerNext(Answer answer) { m_answers.push_back(answer); }
    bool allAnswersUsed() const { return m_answers.empty(); }

    Answer ask(const Request &request, QWidget *owner) override
    {
        asked.append(request);
        owners.append(owner);
        if (onAsk)
            onAsk(request);
        if (m_answers.empty()) {
            QTest::qFail(qPrintable(QStringLiteral("unexpected message box: ") + request.text),
                         __FILE__, __LINE__);
            return request.buttons == Buttons::YesNo ? Answer::No : Answer::Cancel;
        }
        const Answer answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    }

    QList<Request> asked;
    // The owner of every box asked since the fixture was made, in order; never cleared.
    QList<QWidget *> owners;
    std::function<void(const Request &)> onAsk;

private:
    std::deque<Answer> m_answers;
};

struct LoginCall
{
    qint32 clientNumber = 0;
    QString userName;
    QString password;
    qint32 year = 0;
    friend bool operator==(const LoginCall &, const LoginCall &) = default;
};

inline char *toString(const LoginCall &call)
{
    return QTest::toString(QStringLiteral("Loginn(%1, \"%2\", \"%3\", %4)")
                               .arg(call.clientNumber)
                               .arg(call.userName, call.password)
                               .arg(call.year));
}

// What reached the login component and its database objects.
struct ComponentTrace
{
    QList<LoginCall> logins;
    QStringList statements;
    // The database object of every accepted login; null once its connection is released.
    QList<QPointer<KvorraLib::Database>> databases;
};

// The real login component, passing through every call and recording it.
class ObservedKvorra : public KvorraLib::LoginComponent
{
public:
    ObservedKvorra(std::unique_ptr<KvorraLib::LoginComponent> real, ComponentTrace &trace)
        : m_real(std::move(real)), m_trace(trace)
    {
    }

    bool Loginn(qint32 clientNumber, const QString &userName, const QString &password,
                std::unique_ptr<KvorraLib::Connection> &connection, qint32 year) override
    {
        m_trace.logins.append({clientNumber, userName, password, year});
        const bool accepted = m_real->Loginn(clientNumber, userName, password, connection, year);
        if (accepted && connection) {
            KvorraLib::Database *database = connection->db();
            m_trace.databases.append(database);
            ComponentTrace *trace = &m_trace;
            QObject::connect(
                database, &KvorraLib::Database::statementReceived, database,
                [trace](const QString &statement) { trace->statements.append(statement); });
        }
        return accepted;
    }
    QString m_error() const override { return m_real->m_error(); }

private:
    std::unique_ptr<KvorraLib::LoginComponent> m_real;
    ComponentTrace &m_trace;
};

// Records the text a label shows each time it is painted.
class PaintRecorder : public QObject
{
public:
    explicit PaintRecorder(QLabel *label) : m_label(label) { label->installEventFilter(this); }
    QStringList paintedTexts;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_label && event->type() == QEvent::Paint)
            paintedTexts.append(m_label->text());
        return false;
    }

private:
    QLabel *m_label;
};

inline const QString KvorraClassId = QLatin1String(KvorraLib::kvorraClassId);
inline const QString ApplicationTitle = QStringLiteral("TivrakTransferGridCol");

// The test's world: settings and data in a temporary folder, the component registered, and a
// dialog made by load().
class DialogFixture
{
public:
    explicit DialogFixture(DialogBackend backend = DialogBackend::Sqlite)
    {
        QCoreApplication::setApplicationName(ApplicationTitle);
        QStandardPaths::setTestModeEnabled(true);
        Sub_mini::UseSettingsFolder(settingsFolder());
        QLocale::setDefault(QLocale::c());

        QDir(m_root.path()).mkpath(QStringLiteral("data"));
        QDir(m_root.path()).mkpath(QStringLiteral("journal"));
        if (backend == DialogBackend::Postgres)
            m_store = std::make_unique<PostgresClientStore>();
        else
            m_store = std::make_unique<SqliteClientStore>(dataFolder());
        m_store->pointSettings();

        KvorraLib::registerKvorra(m_realComponents);
        useObservedKvorra();
    }

    // Creates a client's database and its year database through the component's schema, then
    // fills them with the given statements.
    void createClient(qint32 clientNumber, qint32 year, const QStringList &clientRows,
                      const QStringList &yearRows) const
    {
        m_store->createClient(clientNumber, year, clientRows, yearRows);
    }
    // The client databases, to change and read them beside the dialog.
    const ClientStore &store() const { return *m_store; }
    // Client 1001 and client 2002, both with year 2026: settings below 100, from 101 to 500
    // (one of them without a payroll type) and above 500, and transactions on some of them.
    // Client 2002 knows 150 and 600 under other payroll types, and no 200.
    void createSampleClients() const
    {
        createClient(
            1001, 2026,
            {"INSERT INTO Payroll (id, SalaryType, ActivitiesRef) VALUES"
             " (50, '050', NULL), (101, '101', NULL), (150, '120', NULL), (200, '130', NULL),"
             " (450, NULL, NULL), (500, '500', NULL), (501, '510', 7), (600, '610', 12),"
             " (1501, '151', 3)"},
            {"INSERT INTO TransPayroll (id, GridColRef, EmployeeNo, TransDate, AmountCents) VALUES"
             " (1, 150, 11, '2026-01-31', 2500000), (2, 150, 12, '2026-01-31', 3100000),"
             " (3, 200, 11, '2026-02-28', 2500000), (4, 600, 13, '2026-02-28', 120000),"
             " (5, 150, 13, '2026-03-31', 99000), (6, 50, 11, '2026-03-31', 5000)",
             "INSERT INTO TransInvoice"
             " (id, GridColRef, EmployeeNo, InvoiceNo, TransDate, AmountCents) VALUES"
             " (1, 150, 11, 9001, '2026-01-31', 40000), (2, 600, 12, 9002, '2026-02-28', 15000),"
             " (3, 150, 13, 9003, '2026-03-31', 22000), (4, 200, 11, 9004, '2026-03-31', 8000)"});
        createClient(
            2002, 2026,
            {"INSERT INTO Payroll (id, SalaryType, ActivitiesRef) VALUES"
             " (150, '900', NULL), (600, '960', 44)"},
            {"INSERT INTO TransPayroll (id, GridColRef, EmployeeNo, TransDate, AmountCents) VALUES"
             " (1, 150, 21, '2026-01-31', 1000000), (2, 600, 22, '2026-01-31', 2000000)",
             "INSERT INTO TransInvoice"
             " (id, GridColRef, EmployeeNo, InvoiceNo, TransDate, AmountCents) VALUES"
             " (1, 150, 21, 7001, '2026-01-31', 5000)"});
    }

    QString settingsFolder() const { return m_root.filePath(QStringLiteral("settings")); }
    QString dataFolder() const { return m_root.filePath(QStringLiteral("data")); }
    // The folder the dialog writes its transfer journal into.
    QString journalFolder() const { return m_root.filePath(QStringLiteral("journal")); }

    // The real component, recorded; tests may register another factory in components for a
    // failure case.
    void useObservedKvorra()
    {
        components.registerClass(KvorraClassId, [this] {
            return std::make_unique<ObservedKvorra>(m_realComponents.create(KvorraClassId), trace);
        });
    }
    std::unique_ptr<KvorraLib::LoginComponent> realKvorra() const
    {
        return m_realComponents.create(KvorraClassId);
    }

    // Makes and loads a dialog as the program does, answering the reminder.
    frmTransfer &loadDialog()
    {
        makeDialog(boxes);
        m_dialog->setJournalFolder(journalFolder());
        boxes.answerNext(MessageBoxes::Answer::Ok);
        m_dialog->load();
        return *m_dialog;
    }
    // Loads and shows the dialog, and forgets the reminder box.
    frmTransfer &openDialog()
    {
        loadDialog();
        showLoadedDialog();
        boxes.asked.clear();
        return *m_dialog;
    }
    // Makes, loads and shows a dialog that asks its boxes, the reminder too, through
    // messageBoxes instead of the script.
    frmTransfer &openDialogAsking(MessageBoxes &messageBoxes)
    {
        makeDialog(messageBoxes);
        m_dialog->load();
        showLoadedDialog();
        return *m_dialog;
    }
    frmTransfer &dialog() { return *m_dialog; }
    // Drives the dialog made last.
    DialogDriver &driver() { return *m_driver; }

    // The whole text of a description label, which is its tooltip; the label itself shows it cut
    // short with "…" where the font makes it wider than the label. A label whose text is neither
    // gives a text saying so, for the comparison to fail on.
    QString description(const char *name)
    {
        const QLabel *shown = driver().label(name);
        if (!shown)
            return QStringLiteral("no label %1").arg(QLatin1String(name));
        const QString whole = shown->toolTip();
        const QString text = shown->text();
        if (text == whole || (text.endsWith(QChar(0x2026)) && whole.startsWith(text.chopped(1))))
            return whole;
        return QStringLiteral("label «%1» is not its tooltip «%2»").arg(text, whole);
    }

    ScriptedMessageBoxes boxes;
    ComponentTrace trace;
    // The registry the dialog creates its login components from.
    KvorraLib::ComponentRegistry components;

private:
    void makeDialog(MessageBoxes &messageBoxes)
    {
        m_driver.reset();
        m_dialog = std::make_unique<frmTransfer>(components, messageBoxes);
        m_driver = std::make_unique<DialogDriver>(*m_dialog, [](const QString &failure) {
            QTest::qFail(qPrintable(failure), __FILE__, __LINE__);
        });
    }
    void showLoadedDialog()
    {
        m_dialog->show();
        if (!QTest::qWaitForWindowExposed(m_dialog.get()))
            QTest::qFail("the dialog was never exposed", __FILE__, __LINE__);
    }

    QTemporaryDir m_root;
    std::unique_ptr<ClientStore> m_store;
    KvorraLib::ComponentRegistry m_realComponents;
    std::unique_ptr<frmTransfer> m_dialog;
    std::unique_ptr<DialogDriver> m_driver;
};

// The main of a dialog test program whose cases run on backend.
#define DIALOG_TEST_MAIN(TestObject, backend)                                                      \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        QApplication application(argc, argv);                                                      \
        application.setAttribute(Qt::AA_Use96Dpi, true);                                           \
        TestObject test(backend);                                                                  \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
