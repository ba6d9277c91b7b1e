// The administrators' guide's jq recipes for the transfer journal, run as a user would run them
// against a journal the dialog wrote, with a damaged line among its entries: each recipe reads past
// that line, the damaged-lines recipe finds it by its line number, and the INSERT that the guide
// prints for a deleted setting puts its row back as it was.
#include "dialog_fixture.h"
#include "journal_folder.h"
#include "transfer_journal.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

namespace {

// The fragment of an "ended" entry that a write cut short could leave.
const QByteArray Fragment =
    "{\"deleteGuard\":{\"failure\":null,\"years\":[]},\"entry\":\"ended\",\"statements\":"
    "[{\"sql\":\"UPDATE ty..TransPayroll SET GridColRe";

// The shell recipes of the guide's journal section, each by its comment line (without "# "),
// without the line that changes into the journal folder.
QMap<QString, QString> JournalRecipes()
{
    QFile guide(QStringLiteral(ADMINISTRATORS_GUIDE_FILE));
    if (!guide.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    const QString text = QString::fromUtf8(guide.readAll());
    const qsizetype start = text.indexOf(QStringLiteral("\n## Transfer journal\n"));
    const QString section =
        text.mid(start, text.indexOf(QStringLiteral("\n## "), start + 1) - start);
    QMap<QString, QString> recipes;
    QString current;
    bool inShell = false;
    for (const QString &line : section.split(u'\n')) {
        if (line.startsWith(QStringLiteral("```")))
            inShell = line == QStringLiteral("```sh");
        else if (inShell && line.startsWith(QStringLiteral("# ")))
            current = line.mid(2);
        else if (inShell && !current.isEmpty() && !line.startsWith(QStringLiteral("cd ")))
            recipes[current] += line + u'\n';
    }
    return recipes;
}

struct Output
{
    int exitCode = -1;
    QString text;
    QString errors;
};

Output RunRecipe(const QString &recipe, const QString &folder)
{
    QProcess shell;
    shell.setWorkingDirectory(folder);
    shell.start(QStringLiteral("bash"),
                {QStringLiteral("-euo"), QStringLiteral("pipefail"), QStringLiteral("-c"), recipe});
    shell.waitForFinished(60000);
    return {shell.exitStatus() == QProcess::NormalExit ? shell.exitCode() : -1,
            QString::fromUtf8(shell.readAllStandardOutput()),
            QString::fromUtf8(shell.readAllStandardError())};
}

// Setting 150's row in the sample client, each value with its storage class.
const char *const SettingRowQuery =
    "SELECT id, SalaryType || '|' || typeof(SalaryType) || '|' || ActivitiesRef || '|' || "
    "typeof(ActivitiesRef) || '|' || Description || '|' || typeof(Description) FROM Payroll "
    "WHERE id = 150";

} // namespace

class TestJournalRecipes : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("jq")).isEmpty())
            QFAIL("jq is missing: scripts/setup.sh test installs it");
        m_recipes = JournalRecipes();
        m_fixture.createSampleClients();
        m_fixture.store().run(ClientStore::Part::Client, 1001, 2026,
                              "UPDATE Payroll SET ActivitiesRef = 7, Description = 'Lønn ''fast'' "
                              "«A»' WHERE id = 150");
        m_rowBefore = m_fixture.store().pairs(ClientStore::Part::Client, 1001, 2026,
                                              QString::fromLatin1(SettingRowQuery));
        writeJournal();
    }

    void everyRecipeRuns_data()
    {
        QTest::addColumn<QString>("recipe");
        for (auto recipe = m_recipes.cbegin(); recipe != m_recipes.cend(); ++recipe)
            QTest::newRow(qPrintable(recipe.key())) << recipe.value();
    }
    void everyRecipeRuns()
    {
        QFETCH(QString, recipe);
        const Output output = RunRecipe(recipe, m_folder);
        QVERIFY2(output.exitCode == 0 && output.errors.isEmpty(), qPrintable(output.errors));
        QVERIFY(!output.text.isEmpty());
    }

    void transfersOneLineEach()
    {
        const QStringList lines = run("every transfer, one line each: time, user, from -> to, "
                                      "rows changed, outcome");
        QCOMPARE(lines.size(), 3);
        const auto fields = [&](qsizetype line) { return lines[line].split(u'\t').mid(2); };
        QCOMPARE(fields(0), (QStringList{"150 -> 200", "6", "committed"}));
        QCOMPARE(fields(1), (QStringList{"600 -> 777", "0", "refused"}));
        QCOMPARE(fields(2), (QStringList{"501 -> 200", "0", "UNFINISHED"}));
    }

    void unfinishedAndFailedTransfers()
    {
        // The transfer of 501 was left after its move committed apart from its delete.
        const QStringList unfinished = run("transfers that never ended");
        QCOMPARE(unfinished.size(), 2);
        const QJsonObject started = QJsonDocument::fromJson(unfinished[0].toUtf8()).object();
        QCOMPARE(started[u"entry"].toString(), QStringLiteral("started"));
        QCOMPARE(started[u"from"][u"id"].toInt(), 501);
        const QJsonObject moved = QJsonDocument::fromJson(unfinished[1].toUtf8()).object();
        QCOMPARE(moved[u"entry"].toString(), QStringLiteral("moved"));
        QCOMPARE(moved[u"transfer"], started[u"transfer"]);

        const QJsonObject failed =
            QJsonDocument::fromJson(
                run("every failed transfer with its statements").join(u'\n').toUtf8())
                .object();
        QCOMPARE(failed[u"outcome"].toString(), QStringLiteral("refused"));
        QCOMPARE(failed[u"failedStep"].toString(), QStringLiteral("deleteGuard"));
    }

    void deletedSettingsAndDamagedLines()
    {
        const QStringList deleted = run("every deleted setting: when, and the values of its row");
        QCOMPARE(deleted.size(), 1);
        const QJsonArray record = QJsonDocument::fromJson(deleted[0].toUtf8()).array();
        QCOMPARE(record.at(1).toObject(),
                 (QJsonObject{{"id", 150},
                              {"SalaryType", "120"},
                              {"ActivitiesRef", 7},
                              {"Description", QStringLiteral("Lønn 'fast' «A»")}}));

        QCOMPARE(
            run("damaged lines (a write cut short), with file and line number"),
            QStringList{
                QStringLiteral("transfers-client-1001-year-2026.jsonl:%1: ").arg(m_fragmentLine) +
                QString::fromUtf8(Fragment.left(80))});
    }

    // The printed INSERT, run in the client's database, gives back the row the transfer deleted,
    // each value with its storage class.
    void insertPutsTheSettingBack()
    {
        QCOMPARE(m_fixture.store().pairs(ClientStore::Part::Client, 1001, 2026,
                                         QString::fromLatin1(SettingRowQuery)),
                 QStringList());
        const QStringList insert = run("the INSERT that puts setting 150 back");
        QCOMPARE(insert.size(), 1);
        m_fixture.store().run(ClientStore::Part::Client, 1001, 2026, insert[0]);
        QCOMPARE(m_fixture.store().pairs(ClientStore::Part::Client, 1001, 2026,
                                         QString::fromLatin1(SettingRowQuery)),
                 m_rowBefore);
    }

private:
    // Through the dialog: 150 moved to 200 and deleted; the line of a write cut short; the delete
    // of 600, which is in use, refused; and a transfer of 501 that never ended, its move recorded.
    void writeJournal()
    {
        m_fixture.openDialog();
        m_fixture.driver().connectTo(1001, 2026);
        m_folder = m_fixture.journalFolder();
        const QString file = TransferJournalFile(m_folder, 1001, 2026);
        transfer("150", "200", {MessageBoxes::Answer::Yes});
        QFile journal(file);
        QVERIFY(journal.open(QIODevice::ReadOnly));
        m_fragmentLine = journal.readAll().count('\n') + 1;
        journal.close();
        QVERIFY(journal.open(QIODevice::Append));
        QVERIFY(journal.write(Fragment + '\n') == Fragment.size() + 1);
        journal.close();
        transfer("600", "777", {MessageBoxes::Answer::Yes, MessageBoxes::Answer::Ok});
        TransferStart facts;
        facts.clientNumber = 1001;
        facts.year = 2026;
        facts.from = {501, QStringLiteral("Lønnsart 510")};
        facts.to = {200, QStringLiteral("Lønnsart 130")};
        QString error;
        TransferJournal unfinished(file);
        QVERIFY2(unfinished.start(facts, error), qPrintable(error));
        unfinished.recordStatement({QStringLiteral("UPDATE ty..TransPayroll SET GridColRef=200 "
                                                   "WHERE GridColRef=501"),
                                    2, std::nullopt});
        QVERIFY2(unfinished.recordMove(error), qPrintable(error));
    }
    // Transfers with the delete ticked, answering the boxes in turn.
    void transfer(const QString &from, const QString &to,
                  const QList<MessageBoxes::Answer> &answers)
    {
        m_fixture.driver().paste("txtGrid_FROM", from);
        m_fixture.driver().paste("txtGRID_to", to);
        m_fixture.driver().control<QCheckBox>("chkDelete")->setChecked(true);
        for (MessageBoxes::Answer answer : answers)
            m_fixture.boxes.answerNext(answer);
        m_fixture.driver().click("cmdTransfer");
        QVERIFY(m_fixture.boxes.allAnswersUsed());
    }

    // The recipe's output lines; fails the test when the guide has no such recipe or it fails.
    QStringList run(const QString &comment)
    {
        if (!m_recipes.contains(comment))
            QTest::qFail(
                qPrintable(
                    QStringLiteral("no recipe «%1» in the administrators' guide").arg(comment)),
                __FILE__, __LINE__);
        const Output output = RunRecipe(m_recipes.value(comment), m_folder);
        if (output.exitCode != 0)
            QTest::qFail(qPrintable(output.errors), __FILE__, __LINE__);
        return output.text.split(u'\n', Qt::SkipEmptyParts);
    }

    DialogFixture m_fixture;
    QMap<QString, QString> m_recipes;
    QString m_folder;
    QStringList m_rowBefore;
    qsizetype m_fragmentLine = 0;
};

QTEST_MAIN(TestJournalRecipes)
#include "test_journal_recipes.moc"
