/*
 * Data-driven QtTest of KvorraLib::rewriteDatabasePrefixes, which turns the "t.." and "ty.."
 * prefixes in a SQL statement into the two strings of a PrefixReplacements. rewrite_data fills a
 * table of (replacements, statement, expected) rows, and QtTest runs rewrite once per row,
 * fetching the columns by name. The rows show that "t.." takes the first string and "ty.." the
 * second, matched in any case. They also show that a prefix counts only when it stands on its own
 * and a name follows it. Text in string literals, quoted identifiers and comments is left as it
 * is.
 */
#include "login_storage.h"

#include <QTest>

using KvorraLib::PrefixReplacements;

// QTest::addColumn and QFETCH keep row values in QVariant, so PrefixReplacements must be a
// registered metatype.
Q_DECLARE_METATYPE(PrefixReplacements)

namespace {

// By the rows below, "t..Payroll" becomes "client.Payroll" and "ty..TransPayroll" becomes
// "main.TransPayroll".
const PrefixReplacements sqlite{QStringLiteral("client."), QStringLiteral("main.")};
// Here each replacement keeps its own "..", so "t..Payroll" becomes "[Client1001]..Payroll".
const PrefixReplacements sqlServer{QStringLiteral("[Client1001].."),
                                   QStringLiteral("[Client1001_2026]..")};

} // namespace

class TestPrefixRewrite : public QObject
{
    Q_OBJECT

private slots:
    // Each newRow takes its values in the order the columns are added.
    void rewrite_data()
    {
        QTest::addColumn<PrefixReplacements>("replacements");
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("expected");

        // The statements the dialog sends.
        QTest::newRow("lookup") << sqlite << "SELECT id AS it FROM t..Payroll WHERE id = 501"
                                << "SELECT id AS it FROM client.Payroll WHERE id = 501";
        QTest::newRow("move") << sqlite
                              << "UPDATE ty..TransPayroll SET GridColRef=2 WHERE GridColRef=1"
                              << "UPDATE main.TransPayroll SET GridColRef=2 WHERE GridColRef=1";
        QTest::newRow("delete") << sqlite << "DELETE FROM t..Payroll WHERE ID = 101"
                                << "DELETE FROM client.Payroll WHERE ID = 101";

        // Where a prefix stands.
        QTest::newRow("at the start") << sqlite << "t..Payroll"
                                      << "client.Payroll";
        // A comma with no space after it still ends the word before the prefix.
        QTest::newRow("after a comma") << sqlite << "FROM t..Payroll,ty..TransInvoice"
                                       << "FROM client.Payroll,main.TransInvoice";
        QTest::newRow("after a tab and a line break")
            << sqlite << "FROM\tt..Payroll JOIN\nty..TransPayroll"
            << "FROM\tclient.Payroll JOIN\nmain.TransPayroll";
        QTest::newRow("after a parenthesis") << sqlite << "IN (SELECT id FROM t..Payroll)"
                                             << "IN (SELECT id FROM client.Payroll)";
        // "T.." and "TY.." are matched like their lower-case forms.
        QTest::newRow("in capitals") << sqlite << "FROM T..Payroll, TY..TransPayroll"
                                     << "FROM client.Payroll, main.TransPayroll";
        // A quoted or bracketed table name after the dots counts as the following name.
        QTest::newRow("before a quoted table") << sqlite << "FROM t..\"Payroll\", ty..[Trans]"
                                               << "FROM client.\"Payroll\", main.[Trans]";

        // Left alone.
        QTest::newRow("string literal") << sqlite << "SELECT 't..Payroll' FROM t..Payroll"
                                        << "SELECT 't..Payroll' FROM client.Payroll";
        // The doubled quote in 'it''s ty..x' does not end the literal, so its "ty..x" stays.
        QTest::newRow("string with a doubled quote")
            << sqlite << "SELECT 'it''s ty..x' FROM ty..TransPayroll"
            << "SELECT 'it''s ty..x' FROM main.TransPayroll";
        // A doubled delimiter ("" or ]]) stays inside the identifier, so the "ty..b" after it is
        // not rewritten.
        QTest::newRow("double-quoted identifier")
            << sqlite << "SELECT \"t..x\", \"a\"\"ty..b\" FROM t..Payroll"
            << "SELECT \"t..x\", \"a\"\"ty..b\" FROM client.Payroll";
        QTest::newRow("bracketed identifier")
            << sqlite << "SELECT [t..x], [a]]ty..b] FROM t..Payroll"
            << "SELECT [t..x], [a]]ty..b] FROM client.Payroll";
        QTest::newRow("backquoted identifier") << sqlite << "SELECT `t..x` FROM t..Payroll"
                                               << "SELECT `t..x` FROM client.Payroll";
        // "t" and "ty" without the dots are ordinary column names.
        QTest::newRow("column ty") << sqlite << "SELECT ty, t FROM t..Payroll WHERE ty=1"
                                   << "SELECT ty, t FROM client.Payroll WHERE ty=1";
        // A letter, digit or underscore right before the prefix makes it the end of another name:
        // "salty..x" and "_t..z" stay. "t1..w" stays too.
        QTest::newRow("end of a longer name") << sqlite << "FROM salty..x, at..y, _t..z, t1..w"
                                              << "FROM salty..x, at..y, _t..z, t1..w";
        // A dot before the prefix ("db.t..x") makes it part of a qualified name.
        QTest::newRow("after a dot") << sqlite << "FROM db.t..x"
                                     << "FROM db.t..x";
        QTest::newRow("alias with one dot") << sqlite << "SELECT t.id FROM t..Payroll t"
                                            << "SELECT t.id FROM client.Payroll t";
        // With nothing, or only a space, after the dots, no name follows and the text is kept.
        QTest::newRow("no name follows") << sqlite << "SELECT t.., ty.. 1"
                                         << "SELECT t.., ty.. 1";
        // The apostrophe inside the line comment opens no literal, and the comment ends at the
        // newline, so the next line is still rewritten.
        QTest::newRow("line comment with a quote")
            << sqlite << "-- the client's t..x\nSELECT * FROM t..Payroll"
            << "-- the client's t..x\nSELECT * FROM client.Payroll";
        QTest::newRow("block comment") << sqlite << "SELECT /* t..x's */ * FROM t..Payroll"
                                       << "SELECT /* t..x's */ * FROM client.Payroll";
        QTest::newRow("unterminated string") << sqlite << "SELECT 't..x FROM t..Payroll"
                                             << "SELECT 't..x FROM t..Payroll";
        // An unclosed block comment runs to the end, so its "t..x" is kept.
        QTest::newRow("unterminated comment") << sqlite << "SELECT 1 /* t..x"
                                              << "SELECT 1 /* t..x";
        // A non-ASCII letter before "t.." makes it the end of a longer name, just as an ASCII
        // letter does.
        QTest::newRow("letter outside ASCII before") << sqlite << "FROM æt..x"
                                                     << "FROM æt..x";
        QTest::newRow("empty") << sqlite << ""
                               << "";

        // Another backend's replacements keep SQL Server's own "[name]..Table" form.
        QTest::newRow("SQL Server")
            << sqlServer << "UPDATE ty..TransInvoice SET x = (SELECT 1 FROM t..Payroll)"
            << "UPDATE [Client1001_2026]..TransInvoice SET x = (SELECT 1 FROM "
               "[Client1001]..Payroll)";
        // "[Other]..Payroll" has no "t.." or "ty.." prefix, so it is left alone.
        QTest::newRow("SQL Server own prefix kept") << sqlServer << "SELECT * FROM [Other]..Payroll"
                                                    << "SELECT * FROM [Other]..Payroll";
    }

    void rewrite()
    {
        QFETCH(PrefixReplacements, replacements);
        QFETCH(QString, statement);
        QFETCH(QString, expected);
        // On a mismatch, QCOMPARE prints both strings.
        QCOMPARE(KvorraLib::rewriteDatabasePrefixes(statement, replacements), expected);
    }
};

// The .moc include is needed because the Q_OBJECT class is defined in this .cpp.
QTEST_GUILESS_MAIN(TestPrefixRewrite)
#include "test_prefix_rewrite.moc"
