// The administrators' guide's jq recipes for the transfer journal, run as a user would run them
// against a journal the dialog wrote, with a damaged line among its entries: each recipe reads past
// that line, and the damaged-lines recipe finds it by its line number. Three settings with hostile
// values were deleted (text with NUL, CR and SQL in it, binary data, an integer beyond 2^53, an
// infinity, a real that SQLite reads back wrong from its shortest decimal): the INSERTs that the
// guide prints for them, run together in the sqlite3 shell, put each row back bit for bit with its
// storage classes, and nothing else runs. An older entry's row with a NUL in its text is refused.
#include "dialog_fixture.h"
#include "guide_recipes.h"
#include "journal_folder.h"
#include "transfer_journal.h"

#include <QDir>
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

// The settings deleted with hostile values in their columns, each value with its storage class.
const QStringList HostileRows = {
    "UPDATE Payroll SET SalaryType = '120' || char(0) || '''); DELETE FROM Payroll; --', "
    "ActivitiesRef = 9007199254740993, Description = 'a' || char(13) || char(10) || 'b' || "
    "char(13) WHERE id = 150",
    "UPDATE Payroll SET ActivitiesRef = 9e999, Description = X'00FF272900' WHERE id = 101",
    "UPDATE Payroll SET ActivitiesRef = -8522780768833808 * pow(2, -1045), Description = "
    "'x''); DROP TABLE Payroll; --' || char(0) || 'y' WHERE id = 500"};
const QStringList DeletedSettings = {"150", "101", "500"};

// An older transfer's entries, its row in plain JSON, whose text a shell would cut at its NUL.
const QByteArray OlderHostileEntries =
    "{\"client\":1001,\"entry\":\"started\",\"from\":{\"id\":1501},\"time\":"
    "\"2026-01-01T00:00:00.000Z\",\"to\":{\"id\":777},\"transfer\":\"older\",\"year\":2026}\n"
    "{\"deletedRow\":{\"SalaryType\":\"1\\u0000'); DELETE FROM Payroll; --\",\"id\":1501},"
    "\"entry\":\"ended\",\"outcome\":\"committed\",\"transfer\":\"older\","
    "\"time\":\"2026-01-01T00:00:00.000Z\"}";

// Rows of Payroll missing from, or differing in any value or storage class from, the copy taken
// before the deletes; and the rows of each.
const char *const RowsChanged =
    "SELECT (SELECT count(*) FROM PayrollBefore b WHERE NOT EXISTS (SELECT 1 FROM Payroll p "
    "WHERE p.id IS b.id AND p.SalaryType IS b.SalaryType AND typeof(p.SalaryType) = "
    "typeof(b.SalaryType) AND p.ActivitiesRef IS b.ActivitiesRef AND typeof(p.ActivitiesRef) = "
    "typeof(b.ActivitiesRef) AND p.Description IS b.Description AND typeof(p.Description) = "
    "typeof(b.Description))), (SELECT count(*) FROM Payroll) || '/' || (SELECT count(*) FROM "
    "PayrollBefore)";

} // namespace

class TestJournalRecipes : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("jq")).isEmpty())
            QFAIL("jq is missing: scripts/setup.sh test installs it");
        if (QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty())
            QFAIL("sqlite3 is missing: scripts/setup.sh test installs it");
        m_recipes = JournalRecipes();
        m_fixture.createSampleClients();
        for (const QString &statement : HostileRows)
            m_fixture.store().run(ClientStore::Part::Client, 1001, 2026, statement);
        m_fixture.store().run(ClientStore::Part::Client, 1001, 2026,
                              "CREATE TABLE PayrollBefore (id INTEGER PRIMARY KEY, SalaryType "
                              "TEXT, ActivitiesRef INTEGER, Description TEXT)");
        m_fixture.store().run(ClientStore::Part::Client, 1001, 2026,
                              "INSERT INTO PayrollBefore SELECT * FROM Payroll");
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
        const RecipeOutput output = RunRecipe(recipe, m_folder);
        QVERIFY2(output.exitCode == 0 && output.errors.isEmpty(), qPrintable(output.errors));
        QVERIFY(!output.text.isEmpty());
    }

    void transfersOneLineEach()
    {
        const QStringList lines = run("every transfer, one line each: time, user, from -> to, "
                                      "rows changed, outcome");
        QCOMPARE(lines.size(), 6);
        const auto fields = [&](qsizetype line) { return lines[line].split(u'\t').mid(2); };
        QCOMPARE(fields(0), (QStringList{"1501 -> 777", "0", "committed"}));
        QCOMPARE(fields(1), (QStringList{"150 -> 200", "6", "committed"}));
        QCOMPARE(fields(2), (QStringList{"600 -> 777", "0", "refused"}));
        QCOMPARE(fields(3), (QStringList{"101 -> 777", "1", "committed"}));
        QCOMPARE(fields(4), (QStringList{"500 -> 777", "1", "committed"}));
        QCOMPARE(fields(5), (QStringList{"501 -> 200", "0", "UNFINISHED"}));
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
        QCOMPARE(deleted.size(), 4);
        const QJsonObject row =
            QJsonDocument::fromJson(deleted[1].toUtf8()).array().at(1).toObject();
        QCOMPARE(row[u"id"].toObject(), (QJsonObject{{"integer", "150"}}));
        QCOMPARE(row[u"ActivitiesRef"].toObject(), (QJsonObject{{"integer", "9007199254740993"}}));
        QCOMPARE(row[u"Description"][u"hex"].toString(), QStringLiteral("610D0A620D"));

        QCOMPARE(
            run("damaged lines (a write cut short), with file and line number"),
            QStringList{
                QStringLiteral("transfers-client-1001-year-2026.jsonl:%1: ").arg(m_fragmentLine) +
                QString::fromUtf8(Fragment.left(80))});
    }

    // The printed INSERTs, run together in the sqlite3 shell in the data folder as the guide
    // says, give back the rows the transfers deleted, bit for bit and each value with its storage
    // class; nothing else in the database changes.
    void insertsPutTheSettingsBack()
    {
        QCOMPARE(m_fixture.store().pairs(ClientStore::Part::Client, 1001, 2026,
                                         QString::fromLatin1(RowsChanged)),
                 QStringList{"3:6/9"});
        const QStringList schema = clientSchema();
        const QStringList transactions = yearRows();
        QByteArray inserts;
        for (const QString &id : DeletedSettings) {
            const RecipeOutput output = RunRecipe(insertRecipe(id), m_folder);
            QVERIFY2(output.exitCode == 0 && output.errors.isEmpty(), qPrintable(output.errors));
            QCOMPARE(output.text.count(u'\n'), 1);
            inserts += output.text.toUtf8();
        }
        for (const char byte : inserts)
            QVERIFY2(byte == '\n' || (byte >= ' ' && byte <= '~'), inserts.constData());

        QProcess shell;
        shell.setWorkingDirectory(m_fixture.dataFolder());
        shell.start(QStringLiteral("sqlite3"), {QStringLiteral("client-1001.sqlite")});
        shell.write(inserts);
        shell.closeWriteChannel();
        QVERIFY(shell.waitForFinished(60000));
        QCOMPARE(shell.exitCode(), 0);
        QCOMPARE(shell.readAllStandardError(), QByteArray());
        QCOMPARE(m_fixture.store().pairs(ClientStore::Part::Client, 1001, 2026,
                                         QString::fromLatin1(RowsChanged)),
                 QStringList{"0:9/9"});
        QCOMPARE(clientSchema(), schema);
        QCOMPARE(yearRows(), transactions);
    }

    // An older entry keeps text as plain JSON; a text the shell would cut is refused, and
    // nothing is printed.
    void olderHostileRowIsRefused()
    {
        const RecipeOutput output = RunRecipe(insertRecipe(QStringLiteral("1501")), m_folder);
        QVERIFY(output.exitCode != 0);
        QCOMPARE(output.text, QString());
        QVERIFY2(output.errors.contains(QStringLiteral("not as the journal writes it")),
                 qPrintable(output.errors));
    }

private:
    // Through the dialog: an older transfer's entries written by hand; 150 moved to 200 and
    // deleted; the line of a write cut short; the delete of 600, which is in use, refused; the
    // unused 101 and 500 deleted; and a transfer of 501 that never ended, its move recorded.
    void writeJournal()
    {
        m_fixture.openDialog();
        m_fixture.driver().connectTo(1001, 2026);
        m_folder = m_fixture.journalFolder();
        const QString file = TransferJournalFile(m_folder, 1001, 2026);
        QVERIFY(QDir().mkpath(m_folder));
        append(file, OlderHostileEntries + '\n');
        transfer("150", "200", {MessageBoxes::Answer::Yes});
        m_fragmentLine = lineCount(file) + 1;
        append(file, Fragment + '\n');
        transfer("600", "777", {MessageBoxes::Answer::Yes, MessageBoxes::Answer::Ok});
        transfer("101", "777", {MessageBoxes::Answer::Yes});
        transfer("500", "777", {MessageBoxes::Answer::Yes});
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
    static qsizetype lineCount(const QString &file)
    {
        QFile journal(file);
        return journal.open(QIODevice::ReadOnly) ? journal.readAll().count('\n') : 0;
    }
    static void append(const QString &file, const QByteArray &bytes)
    {
        QFile journal(file);
        QVERIFY(journal.open(QIODevice::Append));
        QCOMPARE(journal.write(bytes), bytes.size());
    }
    QString insertRecipe(const QString &id) const
    {
        return InsertRecipe(m_recipes, id, QStringLiteral("sqlite"));
    }
    QStringList clientSchema() const
    {
        return m_fixture.store().pairs(ClientStore::Part::Client, 1001, 2026,
                                       "SELECT name, sql FROM sqlite_master ORDER BY name");
    }
    QStringList yearRows() const
    {
        return m_fixture.store().pairs(ClientStore::Part::Year, 1001, 2026,
                                       "SELECT 'payroll ' || id, GridColRef FROM TransPayroll "
                                       "UNION ALL SELECT 'invoice ' || id, GridColRef FROM "
                                       "TransInvoice ORDER BY 1");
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
        const RecipeOutput output = RunRecipe(m_recipes.value(comment), m_folder);
        if (output.exitCode != 0)
            QTest::qFail(qPrintable(output.errors), __FILE__, __LINE__);
        return output.text.split(u'\n', Qt::SkipEmptyParts);
    }

    DialogFixture m_fixture;
    QMap<QString, QString> m_recipes;
    QString m_folder;
    qsizetype m_fragmentLine = 0;
};

QTEST_MAIN(TestJournalRecipes)
#include "test_journal_recipes.moc"
