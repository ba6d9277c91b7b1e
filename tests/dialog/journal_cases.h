// The transfer journal as the dialog writes it: compared with the rows counted in the database
// before and after each transfer, and the failure paths when the journal cannot be written.
#pragma once

#include "build_info.h"
#include "dialog_cases.h"
#include "journal_folder.h"
#include "recorded_values.h"
#include "running_on_windows.h"
#include "transfer_statements.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSysInfo>

namespace {

const QString StartLine = QStringLiteral("Starter overføring FRA gridcol 150 TIL 200");
const QString MovedLog =
    StartLine + QStringLiteral("\r\n- Lønnstranser er oppdatert\r\n- Fakturatranser er "
                               "oppdatert\r\nOppdatering fullført, sjekk at dataene er "
                               "riktige. Lønnsinnstilling må slettes manuelt.");
const QString StartFailurePrefix = QStringLiteral("Kan ikke skrive i overføringsjournalen «%1»: ");
const QString StartFailureEnd = QStringLiteral(
    ". Overføringen er ikke startet, og ingenting er endret. Journalen har ingenting "
    "om den.");
const QString EndFailurePrefix = QStringLiteral(
    "Overføringen er ferdig, men resultatet kunne ikke føres i overføringsjournalen «%1»: ");
const QString EndFailureEnd =
    QStringLiteral(". Journalen viser derfor overføringen som uavsluttet.");
// A script of the administrator's that a planted link names.
const QByteArray ScriptText = "#!/bin/sh\necho backup\n";

QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The delete guard's record of client 1001, whose only year is 2026.
QJsonObject GuardRecord(qint64 payroll, qint64 invoice)
{
    return {
        {QStringLiteral("years"), QJsonArray{QJsonObject{{QStringLiteral("year"), 2026},
                                                         {QStringLiteral("payroll"), payroll},
                                                         {QStringLiteral("invoice"), invoice}}}},
        {QStringLiteral("failure"), QJsonValue()}};
}

// The rows that refer to setting 150 in each table a transfer changes.
struct Counts
{
    qint64 payroll = 0;
    qint64 invoice = 0;
    qint64 setting = 0;
};

// The user name as the system's own tool tells it: `id -un`, or on Windows `whoami`, which puts
// the machine's or the domain's name and a backslash in front.
QString SystemUserName()
{
    QProcess tool;
    if (RunningOnWindows())
        tool.start(QStringLiteral("whoami"), {});
    else
        tool.start(QStringLiteral("id"), {QStringLiteral("-un")});
    tool.waitForFinished();
    return QString::fromLocal8Bit(tool.readAllStandardOutput()).trimmed().section(u'\\', -1);
}

} // namespace

class TestJournal : public DialogCases
{
    Q_OBJECT

public:
    explicit TestJournal(DialogBackend backend) : DialogCases(backend, CaseStart::Connected) {}

private slots:
    void fullMove_data()
    {
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("deleteSource");
        QTest::addColumn<QStringList>("statements");
        QTest::newRow("move with delete")
            << "200" << true
            << QStringList{Sent::MovePayroll(150, 200), Sent::MoveInvoice(150, 200),
                           QStringLiteral("DELETE FROM t..Payroll WHERE ID = 150")};
        QTest::newRow("move keeping the source")
            << "600" << false
            << QStringList{Sent::MovePayroll(150, 600), Sent::MoveInvoice(150, 600)};
    }
    void fullMove()
    {
        QFETCH(QString, to);
        QFETCH(bool, deleteSource);
        QFETCH(QStringList, statements);
        prepare(to, deleteSource);
        if (statements.size() > 1)
            m_fixture->boxes.answerNext(MessageBoxes::Answer::Yes);
        const Counts before = counts();
        const QDateTime clickedAt = QDateTime::currentDateTimeUtc();
        m_fixture->driver().click("cmdTransfer");
        const QDateTime returnedAt = QDateTime::currentDateTimeUtc();

        QStringList sentToDatabase = statements;
        // The delete guard's reads in the connected year and the read of the row go before the
        // delete; where the delete commits apart, the move's transaction counts first too.
        const bool apart = deleteSource && deleteCommitsApart();
        if (deleteSource)
            sentToDatabase = sentToDatabase.mid(0, 2) +
                             (apart ? Sent::CountReferences(150) : QStringList()) +
                             Sent::CountReferences(150) + QStringList{Sent::ReadSetting(150)} +
                             sentToDatabase.mid(2);
        // The confirmation's count goes before everything.
        sentToDatabase = Sent::CountReferences(150) + sentToDatabase;
        QCOMPARE(sentWithoutLookups(), sentToDatabase);
        QVERIFY2(!transferLog().contains(QStringLiteral("FEIL")), qPrintable(transferLog()));
        const QList<QJsonObject> entries = journal();
        // Where the delete commits apart, the move's commit has an entry of its own between.
        QCOMPARE(entries.size(), apart ? 3 : 2);
        if (apart) {
            const QJsonObject moved = entries.at(1);
            QCOMPARE(moved[u"entry"].toString(), QStringLiteral("moved"));
            QCOMPARE(moved[u"transfer"], entries.at(0)[u"transfer"]);
            QCOMPARE(moved[u"statements"].toArray().size(), 2);
        }
        const QJsonObject started = entries.at(0);
        verifyStarted(started, to.toInt(), deleteSource);
        for (const QJsonObject &entry : entries) {
            const QDateTime time =
                QDateTime::fromString(entry[u"time"].toString(), Qt::ISODateWithMs);
            QCOMPARE(time.timeSpec(), Qt::UTC);
            QVERIFY(time >= clickedAt.addMSecs(-1) && time <= returnedAt.addMSecs(1));
        }

        const QJsonObject ended = entries.last();
        QCOMPARE(ended[u"entry"].toString(), QStringLiteral("ended"));
        QCOMPARE(ended[u"transfer"], started[u"transfer"]);
        QCOMPARE(ended[u"outcome"].toString(), QStringLiteral("committed"));
        QVERIFY(ended[u"failedStep"].isNull());
        QVERIFY(ended[u"failure"].isNull());
        if (deleteSource) {
            QCOMPARE(ended[u"deleteGuard"].toObject(), GuardRecord(0, 0));
            QCOMPARE(ended[u"deletedRow"].toObject(),
                     settingRow({150, QStringLiteral("120"), QVariant(), QVariant()}));
        } else {
            QVERIFY(ended[u"deleteGuard"].isNull());
            QVERIFY(ended.contains(u"deletedRow") && ended[u"deletedRow"].isNull());
        }
        const Counts after = counts();
        // Each statement's rows are the rows that left setting 150 in its table.
        const QList<qint64> changed = {before.payroll - after.payroll,
                                       before.invoice - after.invoice,
                                       before.setting - after.setting};
        const QJsonArray sent = ended[u"statements"].toArray();
        QCOMPARE(sent.size(), statements.size());
        for (qsizetype index = 0; index < sent.size(); ++index) {
            const QJsonObject statement = sent.at(index).toObject();
            QCOMPARE(statement[u"sql"].toString(), statements.at(index));
            QVERIFY(!statement.contains(u"failure"));
            QCOMPARE(statement[u"rowsChanged"].toInteger(-1), changed.at(index));
        }
        QVERIFY(changed.at(2) == (deleteSource ? 1 : 0));
    }

    // The deleted setting's whole row, each column by the engine's name and kind, so that it can
    // be put back by hand. Setting 101 is in no transaction, so it is deleted without a move.
    void deletedRowIsJournalled_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QVariant>("activities");
        QTest::addColumn<QVariant>("description");
        QTest::newRow("text with quotes, null number")
            << "ActivitiesRef = NULL, Description = 'Lønn «fast» ''A'' \\ \"B\"'" << QVariant()
            << QVariant(QStringLiteral("Lønn «fast» 'A' \\ \"B\""));
        QTest::newRow("largest number, null text")
            << "ActivitiesRef = 2147483647, Description = NULL" << QVariant(2147483647)
            << QVariant();
    }
    void deletedRowIsJournalled()
    {
        QFETCH(QString, change);
        QFETCH(QVariant, activities);
        QFETCH(QVariant, description);
        m_fixture->store().run(ClientStore::Part::Client, 1001, 2026,
                               "UPDATE Payroll SET " + change + " WHERE id = 101");
        prepare("777", true, QStringLiteral("101"));
        m_fixture->boxes.answerNext(MessageBoxes::Answer::Yes);
        m_fixture->driver().click("cmdTransfer");

        QCOMPARE(counts(101).setting, 0);
        const QList<QJsonObject> entries = journal();
        QCOMPARE(entries.size(), 2);
        const QJsonObject ended = entries.at(1);
        QCOMPARE(ended[u"outcome"].toString(), QStringLiteral("committed"));
        QCOMPARE(ended[u"deletedRow"].toObject(),
                 settingRow({101, QStringLiteral("101"), activities, description}));
    }

    // A DELETE that fails leaves the row where it was, so none is recorded as deleted.
    void failedDeleteRecordsNoRow()
    {
        m_fixture->store().refuse(ClientStore::Part::Client, 1001, 2026, "Payroll", "DELETE",
                                  "Lønnsinnstillingen er i bruk");
        prepare("777", true, QStringLiteral("101"));
        m_fixture->boxes.answerNext(MessageBoxes::Answer::Yes);
        m_fixture->boxes.answerNext(MessageBoxes::Answer::Ok);
        m_fixture->driver().click("cmdTransfer");

        QCOMPARE(counts(101).setting, 1);
        const QList<QJsonObject> entries = journal();
        QCOMPARE(entries.size(), 2);
        const QJsonObject ended = entries.at(1);
        QCOMPARE(ended[u"failedStep"].toString(), QStringLiteral("delete"));
        QVERIFY(ended.contains(u"deletedRow") && ended[u"deletedRow"].isNull());
    }

    // An unknown target skips the move; the delete guard finds setting 150 still in use and
    // refuses the delete. The journal holds what the guard counted, and nothing was changed.
    void refusedDeleteIsJournalled()
    {
        prepare("777", true);
        m_fixture->boxes.answerNext(MessageBoxes::Answer::Yes);
        m_fixture->boxes.answerNext(MessageBoxes::Answer::Ok);
        const Counts before = counts();
        m_fixture->driver().click("cmdTransfer");

        const Counts after = counts();
        QCOMPARE(after.payroll, before.payroll);
        QCOMPARE(after.invoice, before.invoice);
        QCOMPARE(after.setting, qint64(1));
        const QList<QJsonObject> entries = journal();
        QCOMPARE(entries.size(), 2);
        verifyStarted(entries.at(0), 777, true);
        const QJsonObject ended = entries.at(1);
        QCOMPARE(ended[u"statements"].toArray(), QJsonArray());
        QCOMPARE(ended[u"deleteGuard"].toObject(), GuardRecord(before.payroll, before.invoice));
        QVERIFY(ended.contains(u"deletedRow") && ended[u"deletedRow"].isNull());
        QCOMPARE(ended[u"outcome"].toString(), QStringLiteral("refused"));
        QCOMPARE(ended[u"failedStep"].toString(), QStringLiteral("deleteGuard"));
        const QString failureLine =
            QStringLiteral("FEIL - ") +
            m_fixture->boxes.asked.last().text.section(QStringLiteral("\n\n"), 0, 0);
        QCOMPARE(ended[u"failure"].toString(), failureLine);
        QVERIFY(transferLog().endsWith(failureLine + QStringLiteral("\r\n") + RolledBackLine));
    }

    // The second update fails: the ended entry holds the first update's rows as the engine
    // reported them, the failure text of the second, the step and the "FEIL - " line, and the
    // rollback as the outcome; the first update's rows are back.
    void secondStatementFails()
    {
        m_fixture->store().refuse(ClientStore::Part::Year, 1001, 2026, "TransInvoice", "UPDATE",
                                  "Fakturatranser er låst");
        prepare("200", true);
        m_fixture->boxes.answerNext(MessageBoxes::Answer::Yes);
        m_fixture->boxes.answerNext(MessageBoxes::Answer::Ok);
        const Counts before = counts();
        m_fixture->driver().click("cmdTransfer");

        QCOMPARE(m_fixture->boxes.asked.size(), 2);
        const QString message =
            m_fixture->boxes.asked.at(1).text.section(QStringLiteral("\n\n"), 0, 0);
        QVERIFY2(message.contains(QStringLiteral("Fakturatranser er låst")), qPrintable(message));
        const Counts after = counts();
        QCOMPARE(after.payroll, before.payroll);
        QCOMPARE(after.invoice, before.invoice);
        QCOMPARE(after.setting, before.setting);
        const QList<QJsonObject> entries = journal();
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries.at(0)[u"entry"].toString(), QStringLiteral("started"));
        const QJsonObject ended = entries.at(1);
        QCOMPARE(ended[u"outcome"].toString(), QStringLiteral("rolled back"));
        QCOMPARE(ended[u"failedStep"].toString(), QStringLiteral("updateInvoice"));
        QCOMPARE(ended[u"failure"].toString(), QStringLiteral("FEIL - ") + message);
        const QJsonArray sent = ended[u"statements"].toArray();
        QCOMPARE(sent.size(), 2);
        QVERIFY(sent.at(0)[u"rowsChanged"].toInteger(-1) > 0);
        QCOMPARE(sent.at(1)[u"sql"].toString(), Sent::MoveInvoice(150, 200));
        QCOMPARE(sent.at(1)[u"failure"].toString(), message);
        QVERIFY(!sent.at(1).toObject().contains(u"rowsChanged"));
    }

    // Nothing is sent, so nothing is journalled: not even an empty file is left.
    void noTransferNoEntry_data()
    {
        QTest::addColumn<bool>("disconnected");
        QTest::newRow("confirmation refused") << false;
        QTest::newRow("no connection") << true;
    }
    void noTransferNoEntry()
    {
        QFETCH(bool, disconnected);
        prepare("200", true);
        if (disconnected)
            m_fixture->driver().click("cmdConnect");
        m_fixture->boxes.answerNext(disconnected ? MessageBoxes::Answer::Ok
                                                 : MessageBoxes::Answer::No);
        const Counts before = counts();
        m_fixture->driver().click("cmdTransfer");

        QCOMPARE(m_fixture->boxes.asked.size(), 1);
        // The confirmation reads what would move, and changes nothing.
        QCOMPARE(m_fixture->trace.statements,
                 disconnected ? QStringList() : Sent::CountReferences(150));
        QVERIFY(!QFile::exists(m_journalFile));
        QVERIFY(QDir(m_fixture->journalFolder()).isEmpty());
        QCOMPARE(counts().payroll, before.payroll);
    }

    // No record, no change: a started entry that cannot be made durable stops the transfer
    // before its first statement. A link or a second name planted in a shared journal folder is
    // refused, and the file it names stays as it was.
    void unwritableJournalSendsNothing_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("reason");
        QTest::newRow("folder missing") << "missing"
                                        << "";
        QTest::newRow("folder is a file") << "file"
                                          << "";
        QTest::newRow("journal file is a folder") << "folder"
                                                  << "";
        QTest::newRow("folder read-only") << "read-only"
                                          << "";
        QTest::newRow("journal file links to a script") << "link"
                                                        << "filen er en symbolsk lenke";
        QTest::newRow("journal file links to nothing yet") << "dangling"
                                                           << "filen er en symbolsk lenke";
        QTest::newRow("journal file links to a device") << "device"
                                                        << "filen er en symbolsk lenke";
        QTest::newRow("journal file is a FIFO") << "fifo"
                                                << "filen er ikke en vanlig fil";
        QTest::newRow("journal file is a second name of a script") << "hard link"
                                                                   << "filen har flere navn";
    }
    void unwritableJournalSendsNothing()
    {
        QFETCH(QString, fault);
        QFETCH(QString, reason);
        const QString folder = makeFault(fault);
        if (folder.isEmpty())
            QSKIP("this fault cannot be made here (links and FIFOs on Windows, no /dev/full, or "
                  "root without the immutable flag)");
        m_fixture->dialog().setJournalFolder(folder);
        const QString file = TransferJournalFile(folder, 1001, 2026);
        prepare("200", true);
        m_fixture->boxes.answerNext(MessageBoxes::Answer::Yes);
        m_fixture->boxes.answerNext(MessageBoxes::Answer::Ok);
        const Counts before = counts();
        m_fixture->driver().click("cmdTransfer");

        // Only the confirmation's count was read, before the journal's start.
        QCOMPARE(sentWithoutLookups(), Sent::CountReferences(150));
        QCOMPARE(m_fixture->boxes.asked.size(), 2);
        const QString message = m_fixture->boxes.asked.at(1).text;
        QVERIFY2(
            message.startsWith(StartFailurePrefix.arg(QDir::toNativeSeparators(file)) + reason),
            qPrintable(message));
        QVERIFY2(message.endsWith(StartFailureEnd), qPrintable(message));
        QCOMPARE(transferLog(), StartLine + QStringLiteral("\r\nFEIL - ") + message);
        const Counts after = counts();
        QCOMPARE(after.payroll, before.payroll);
        QCOMPARE(after.invoice, before.invoice);
        QCOMPARE(after.setting, before.setting);
        QCOMPARE(ReadFile(scriptPath()), ScriptText);
        QVERIFY(!QFileInfo::exists(linkedAwayPath()));
    }

    // The journal file is taken away once the first statement has gone out: the transfer ends as
    // usual, and the box and the log tell that its end is not recorded.
    void unrecordedEndIsTold()
    {
        prepare("200", false);
        QObject::connect(m_fixture->trace.databases.last(), &KvorraLib::Database::statementReceived,
                         [this] {
                             if (QFileInfo(m_journalFile).isFile()) {
                                 QFile::remove(m_journalFile);
                                 QDir().mkdir(m_journalFile);
                             }
                         });
        m_fixture->boxes.answerNext(MessageBoxes::Answer::Yes);
        m_fixture->boxes.answerNext(MessageBoxes::Answer::Ok);
        m_fixture->driver().click("cmdTransfer");

        QCOMPARE(sentWithoutLookups(),
                 Sent::CountReferences(150) +
                     QStringList({Sent::MovePayroll(150, 200), Sent::MoveInvoice(150, 200)}));
        QCOMPARE(counts().payroll, 0);
        QCOMPARE(m_fixture->boxes.asked.size(), 2);
        const QString message = m_fixture->boxes.asked.at(1).text;
        QVERIFY2(message.startsWith(EndFailurePrefix.arg(QDir::toNativeSeparators(m_journalFile))),
                 qPrintable(message));
        QVERIFY2(message.endsWith(EndFailureEnd), qPrintable(message));
        QCOMPARE(transferLog(), MovedLog + QStringLiteral("\r\nFEIL - ") + message);
    }

private:
    void startCase() override
    {
        m_journalFile = TransferJournalFile(m_fixture->journalFolder(), 1001, 2026);
    }
    void endCase() override { undoReadOnly(); }

    void prepare(const QString &to, bool deleteSource, const QString &from = QStringLiteral("150"))
    {
        m_fixture->driver().paste("txtGrid_FROM", from);
        m_fixture->driver().paste("txtGRID_to", to);
        m_fixture->driver().control<QCheckBox>("chkDelete")->setChecked(deleteSource);
        m_fixture->trace.statements.clear();
        m_fixture->boxes.asked.clear();
    }

    QString transferLog() { return m_fixture->driver().label("lblTransferStatus")->text(); }

    // The statements sent, without the lookups that describe a setting (the transfer looks both
    // settings up again before the move; those reads are not part of its record).
    QStringList sentWithoutLookups() const
    {
        static const QRegularExpression lookup(QStringLiteral(
            "^SELECT (id|SalaryType|ActivitiesRef) AS it FROM t\\.\\.Payroll WHERE id = "));
        QStringList sent = m_fixture->trace.statements;
        sent.removeIf([](const QString &statement) { return lookup.match(statement).hasMatch(); });
        return sent;
    }

    // A journal folder that cannot take the started entry; empty when this system or user
    // cannot make the fault. The links name the script beside the folder, or a path that does not
    // exist yet.
    QString makeFault(const QString &fault)
    {
        const QDir root(m_fixture->journalFolder());
        const QString folder = root.filePath(QStringLiteral("faulty"));
        WriteFile(scriptPath(), ScriptText);
        if (fault == QLatin1String("file")) {
            QFile file(folder);
            file.open(QIODevice::WriteOnly);
            return folder;
        }
        if (fault != QLatin1String("missing"))
            root.mkdir(QStringLiteral("faulty"));
        const QString journalFile = TransferJournalFile(folder, 1001, 2026);
        if (fault == QLatin1String("folder"))
            QDir().mkdir(journalFile);
        if (fault == QLatin1String("read-only"))
            return makeReadOnly(folder);
        if (fault == QLatin1String("missing") || fault == QLatin1String("file") ||
            fault == QLatin1String("folder"))
            return folder;
        return !RunningOnWindows() && plant(fault, journalFile) ? folder : QString();
    }
    // What a careless colleague or an attacker with write access leaves in the folder.
    bool plant(const QString &fault, const QString &journalFile) const
    {
        if (fault == QLatin1String("link"))
            return QFile::link(scriptPath(), journalFile);
        if (fault == QLatin1String("dangling"))
            return QFile::link(linkedAwayPath(), journalFile);
        if (fault == QLatin1String("device"))
            return QFile::exists(QStringLiteral("/dev/full")) &&
                   QFile::link(QStringLiteral("/dev/full"), journalFile);
        if (fault == QLatin1String("fifo"))
            return QProcess::execute(QStringLiteral("mkfifo"), {journalFile}) == 0;
        return QProcess::execute(QStringLiteral("ln"), {scriptPath(), journalFile}) == 0;
    }
    QString makeReadOnly(const QString &folder)
    {
        m_readOnlyFolder = folder;
        QFile(folder).setPermissions(QFile::ReadOwner | QFile::ExeOwner);
        // File modes do not hold back root; the immutable flag does, where the file system has
        // it.
        if (canWriteInto(folder) &&
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), folder}) != 0)
            return {};
        return canWriteInto(folder) ? QString() : folder;
    }
    QString scriptPath() const
    {
        return QDir(m_fixture->journalFolder()).filePath(QStringLiteral("backup.sh"));
    }
    QString linkedAwayPath() const
    {
        return QDir(m_fixture->journalFolder()).filePath(QStringLiteral("created-through-link"));
    }
    static bool canWriteInto(const QString &folder)
    {
        QFile probe(QDir(folder).filePath(QStringLiteral("probe")));
        return probe.open(QIODevice::WriteOnly) && probe.remove();
    }
    void undoReadOnly()
    {
        if (m_readOnlyFolder.isEmpty())
            return;
        QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), m_readOnlyFolder});
        QFile(m_readOnlyFolder)
            .setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_readOnlyFolder.clear();
    }

    qint64 count(ClientStore::Part part, const QString &query) const
    {
        const QStringList rows = m_fixture->store().pairs(part, 1001, 2026, query);
        return rows.isEmpty() ? -1 : rows.first().section(u':', 0, 0).toLongLong();
    }
    Counts counts(qint32 setting = 150) const
    {
        const auto year = ClientStore::Part::Year;
        const QString where = QStringLiteral(" = ") + QString::number(setting);
        return {
            count(year, "SELECT COUNT(*), 0 FROM TransPayroll WHERE GridColRef" + where),
            count(year, "SELECT COUNT(*), 0 FROM TransInvoice WHERE GridColRef" + where),
            count(ClientStore::Part::Client, "SELECT COUNT(*), 0 FROM Payroll WHERE id" + where)};
    }

    // A Payroll row as the journal keeps it, under the column names the engine gives: as
    // created on SQLite, folded to lower case by PostgreSQL; each value recorded with its kind.
    QJsonObject settingRow(const QList<QVariant> &values) const
    {
        QJsonObject row;
        const QStringList columns = {"id", "SalaryType", "ActivitiesRef", "Description"};
        for (qsizetype index = 0; index < columns.size(); ++index)
            row.insert(m_backend == DialogBackend::Postgres ? columns[index].toLower()
                                                            : columns[index],
                       Journal::RecordedValue(values[index]));
        return row;
    }

    // Every line of the journal file, each of which must be a whole JSON object.
    QList<QJsonObject> journal() const
    {
        QFile file(m_journalFile);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QList<QJsonObject> entries;
        for (const QByteArray &line : file.readAll().split('\n')) {
            if (line.isEmpty())
                continue;
            QJsonParseError error;
            const QJsonDocument document = QJsonDocument::fromJson(line, &error);
            if (!document.isObject())
                QTest::qFail(qPrintable(error.errorString()), __FILE__, __LINE__);
            entries.append(document.object());
        }
        return entries;
    }

    void verifyStarted(const QJsonObject &started, int to, bool deleteSource)
    {
        QCOMPARE(started[u"entry"].toString(), QStringLiteral("started"));
        QVERIFY(!started[u"transfer"].toString().isEmpty());
        QCOMPARE(started[u"user"].toString(), SystemUserName());
        QCOMPARE(started[u"machine"].toString(), QSysInfo::machineHostName());
        QCOMPARE(started[u"program"].toString(), ApplicationTitle);
        // The project's one version number, whatever the application object was told.
        QVERIFY(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+$"))
                    .match(started[u"version"].toString())
                    .hasMatch());
        QCOMPARE(started[u"version"].toString(), QString::fromUtf8(BuildInfo::version));
        const QString location = started[u"location"].toString();
        if (m_backend == DialogBackend::Sqlite) {
            QCOMPARE(started[u"backend"].toString(), QStringLiteral("QSQLITE"));
            QCOMPARE(location, QDir::toNativeSeparators(m_fixture->dataFolder()));
        } else {
            QCOMPARE(started[u"backend"].toString(), QStringLiteral("QPSQL"));
            QVERIFY2(location.endsWith(QStringLiteral("(client_1001, client_1001_2026)")),
                     qPrintable(location));
        }
        QCOMPARE(started[u"client"].toInt(), 1001);
        QCOMPARE(started[u"year"].toInt(), 2026);
        QCOMPARE(started[u"from"].toObject(),
                 (QJsonObject{{QStringLiteral("id"), 150},
                              {QStringLiteral("description"),
                               QStringLiteral("Lønnsart 120 (Klient/system)")}}));
        QCOMPARE(started[u"to"].toObject(), (QJsonObject{{QStringLiteral("id"), to},
                                                         {QStringLiteral("description"),
                                                          m_fixture->description("lbl_TO_Text")}}));
        QCOMPARE(started[u"deleteSource"].toBool(!deleteSource), deleteSource);
    }

    QString m_journalFile;
    QString m_readOnlyFolder;
};
