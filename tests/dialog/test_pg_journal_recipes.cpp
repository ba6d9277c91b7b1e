// The administrators' guide's INSERT recipe for PostgreSQL (--arg engine postgresql), run as a
// user would run it against a journal the dialog wrote on the PostgreSQL test server: three
// settings deleted with hostile values in columns of the types PostgreSQL has (a bigint beyond
// 2^53 and at its least, infinity, NaN and a tiny double precision value, binary data, text with
// CR and SQL in it, a date and booleans) come back bit for bit by the printed INSERTs, and nothing
// else in the database changes.
#include "dialog_fixture.h"
#include "guide_recipes.h"

#include <QStandardPaths>

namespace {

const QStringList HostileRows = {
    "ALTER TABLE Payroll ADD COLUMN Big bigint, ADD COLUMN Ratio double precision, ADD COLUMN "
    "Data bytea, ADD COLUMN Since date, ADD COLUMN Active boolean",
    "UPDATE Payroll SET Big = 9007199254740993, Ratio = '-Infinity', Data = '\\x00ff272900', "
    "Description = E'a\\r\\nb\\r''); DROP TABLE Payroll; --', Since = '2026-12-13', Active = true "
    "WHERE id = 101",
    "UPDATE Payroll SET Big = -9223372036854775808, Ratio = 'NaN', Data = '\\x', Description = "
    "'Lønn 😀 «A» \\x41', Active = false WHERE id = 500",
    "UPDATE Payroll SET Ratio = -2.2606631148481385e-299, Description = '' WHERE id = 1501",
    "CREATE TABLE PayrollBefore AS SELECT * FROM Payroll"};
const QStringList DeletedSettings = {"101", "500", "1501"};

// Rows of Payroll missing from, or differing in the text of any value (PostgreSQL writes each
// double precision value in its shortest exact form) from, the copy taken before the deletes;
// and the rows of each.
const char *const RowsChanged =
    "SELECT (SELECT count(*) FROM PayrollBefore b WHERE NOT EXISTS (SELECT 1 FROM Payroll p "
    "WHERE p::text = b::text)), (SELECT count(*) FROM Payroll) || '/' || (SELECT count(*) FROM "
    "PayrollBefore)";

} // namespace

class TestPgJournalRecipes : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("jq")).isEmpty())
            QFAIL("jq is missing: scripts/setup.sh test installs it");
        m_recipes = JournalRecipes();
        m_fixture.createSampleClients();
        for (const QString &statement : HostileRows)
            m_fixture.store().run(ClientStore::Part::Client, 1001, 2026, statement);
        m_fixture.openDialog();
        m_fixture.driver().connectTo(1001, 2026);
        for (const QString &id : DeletedSettings) {
            m_fixture.driver().paste("txtGrid_FROM", id);
            m_fixture.driver().paste("txtGRID_to", "777");
            m_fixture.driver().control<QCheckBox>("chkDelete")->setChecked(true);
            m_fixture.boxes.answerNext(MessageBoxes::Answer::Yes);
            m_fixture.driver().click("cmdTransfer");
            QVERIFY(m_fixture.boxes.allAnswersUsed());
        }
    }

    void insertsPutTheSettingsBack()
    {
        QCOMPARE(rowsChanged(), QStringList{"3:6/9"});
        const QStringList columnsBefore = columns();
        const QStringList transactionsBefore = transactions();
        for (const QString &id : DeletedSettings) {
            const RecipeOutput output =
                RunRecipe(InsertRecipe(m_recipes, id, QStringLiteral("postgresql")),
                          m_fixture.journalFolder());
            QVERIFY2(output.exitCode == 0 && output.errors.isEmpty(), qPrintable(output.errors));
            QCOMPARE(output.text.count(u'\n'), 1);
            for (const QChar character : output.text)
                QVERIFY2(character == u'\n' || (character >= u' ' && character <= u'~'),
                         qPrintable(output.text));
            m_fixture.store().run(ClientStore::Part::Client, 1001, 2026, output.text.trimmed());
        }
        QCOMPARE(rowsChanged(), QStringList{"0:9/9"});
        QCOMPARE(columns(), columnsBefore);
        QCOMPARE(transactions(), transactionsBefore);
    }

private:
    QStringList columns() const
    {
        return m_fixture.store().pairs(
            ClientStore::Part::Client, 1001, 2026,
            "SELECT table_name || '.' || column_name, data_type FROM information_schema.columns "
            "WHERE table_schema = current_schema() ORDER BY table_name, ordinal_position");
    }
    QStringList transactions() const
    {
        return m_fixture.store().pairs(ClientStore::Part::Year, 1001, 2026,
                                       "SELECT 'payroll ' || id, GridColRef FROM TransPayroll "
                                       "UNION ALL SELECT 'invoice ' || id, GridColRef FROM "
                                       "TransInvoice ORDER BY 1");
    }
    QStringList rowsChanged() const
    {
        return m_fixture.store().pairs(ClientStore::Part::Client, 1001, 2026,
                                       QString::fromLatin1(RowsChanged));
    }

    DialogFixture m_fixture{DialogBackend::Postgres};
    QMap<QString, QString> m_recipes;
};

QTEST_MAIN(TestPgJournalRecipes)
#include "test_pg_journal_recipes.moc"
