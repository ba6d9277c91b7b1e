// The login's check of the tables and columns the dialog uses, on a SQL Server site: the probes
// go through the sqlserver dialect's prefixes to an engine that answers as SQL Server does
// (names without regard to case, its own messages).
#include "kvorra_fixture.h"
#include "kvorra_settings.h"
#include "server_dialect.h"
#include "used_tables.h"

#include <QRegularExpression>

namespace {

// Tables by their full name as SQL Server sees it ("[Lonn_1001]..Payroll"), with their columns.
using Tables = QMap<QString, QStringList>;

// Answers "SELECT <column or *> FROM <table> WHERE 1 = 0" from tables, recording each statement.
class SqlServerLike
{
public:
    explicit SqlServerLike(const Tables &tables) : m_tables(tables) {}

    // Returns an empty text when the probe succeeds and a SQL Server-like message otherwise,
    // checked in this order: a statement not in the probe's form, an unknown table, then a column
    // the table lacks. A "*" probe needs only the table. For example, "SELECT SalaryType FROM
    // [Lonn_1001]..Payroll WHERE 1 = 0" against a Payroll without SalaryType gives "Invalid column
    // name 'SalaryType'.".
    QString run(const QString &statement)
    {
        // Each statement is recorded before it is checked, so refused statements appear in
        // received too, and the test can see where the probing stopped.
        received.append(statement);
        static const QRegularExpression probe(
            QStringLiteral("^SELECT (\\S+) FROM (\\S+) WHERE 1 = 0$"));
        const QRegularExpressionMatch match = probe.match(statement);
        if (!match.hasMatch())
            return QStringLiteral("Incorrect syntax");
        const auto table = findTable(match.captured(2));
        if (table == m_tables.cend())
            return QStringLiteral("Invalid object name '%1'.").arg(match.captured(2));
        const QString column = match.captured(1);
        if (column != u'*' && !table->contains(column, Qt::CaseInsensitive))
            return QStringLiteral("Invalid column name '%1'.").arg(column);
        return QString();
    }

    // Every statement run was given, in order, refused ones included.
    QStringList received;

private:
    // A linear search over whole names that ignores case; the map's own find would match case
    // exactly and miss "[LONN_1001]..PAYROLL".
    Tables::const_iterator findTable(const QString &name) const
    {
        for (auto table = m_tables.cbegin(); table != m_tables.cend(); ++table) {
            if (table.key().compare(name, Qt::CaseInsensitive) == 0)
                return table;
        }
        return m_tables.cend();
    }

    Tables m_tables;
};

const QString Payroll = QStringLiteral("[Lonn_1001]..Payroll");
const QString TransPayroll = QStringLiteral("[Lonn_1001_2026]..TransPayroll");
const QString TransInvoice = QStringLiteral("[Lonn_1001_2026]..TransInvoice");
const Tables Complete = {
    {Payroll, {"id", "SalaryType", "ActivitiesRef", "Description"}},
    {TransPayroll, {"id", "GridColRef", "AmountCents"}},
    {TransInvoice, {"id", "GridColRef", "AmountCents"}},
};

// Builds a probe in the only form run() accepts, such as "SELECT * FROM [Lonn_1001]..Payroll WHERE
// 1 = 0".
QString Probe(const QString &what, const QString &table)
{
    return QStringLiteral("SELECT %1 FROM %2 WHERE 1 = 0").arg(what, table);
}

// The probes expected against a complete site, in order: each table's "*" probe, then its columns.
// Failing rows expect a leading part of this list that ends with the refused probe.
const QStringList AllProbes = {Probe("*", Payroll),          Probe("id", Payroll),
                               Probe("SalaryType", Payroll), Probe("ActivitiesRef", Payroll),
                               Probe("*", TransPayroll),     Probe("GridColRef", TransPayroll),
                               Probe("*", TransInvoice),     Probe("GridColRef", TransInvoice)};

// Works on a copy: an empty column list removes the table, and any other list replaces its
// columns.
Tables Changed(Tables tables, const QString &table, const QStringList &columns)
{
    if (columns.isEmpty())
        tables.remove(table);
    else
        tables[table] = columns;
    return tables;
}

} // namespace

class TestUsedTables : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_settingsFolder.isValid());
        KvorraFixture::isolateSettingsStore(m_settingsFolder);
    }

    void sqlServerSite_data()
    {
        QTest::addColumn<Tables>("tables");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("statements");
        const QString refused = "Databasen for klient 1001, år 2026 kan ikke brukes: ";
        QTest::newRow("complete") << Complete << QString() << AllProbes;
        // Every name differs in case from the probes, and the year tables list only gridcolref. A
        // table needs only the columns probed for it, so the check passes and every probe is sent.
        QTest::newRow("names in other cases")
            << Tables{{"[LONN_1001]..PAYROLL", {"ID", "salarytype", "activitiesref"}},
                      {"[lonn_1001_2026]..transpayroll", {"gridcolref"}},
                      {"[Lonn_1001_2026]..TRANSINVOICE", {"GRIDCOLREF"}}}
            << QString() << AllProbes;
        // Payroll's "*" probe, the first, is refused, so the check stops after one statement.
        QTest::newRow("no Payroll")
            << Changed(Complete, Payroll, {})
            << refused + "tabellen «Payroll» finnes ikke eller kan ikke leses (Invalid object "
                         "name '[Lonn_1001]..Payroll'.)."
            << AllProbes.mid(0, 1);
        // The probes for "*" and id pass, and the SalaryType probe, the third, is refused, so
        // mid(0, 3) ends there.
        QTest::newRow("Payroll without SalaryType")
            << Changed(Complete, Payroll, {"id", "ActivitiesRef"})
            << refused + "tabellen «Payroll» mangler kolonnen «SalaryType» (Invalid column name "
                         "'SalaryType'.)."
            << AllProbes.mid(0, 3);
        // TransInvoice's "*" probe is the seventh; the six before it pass, and the list ends with
        // it.
        QTest::newRow("no TransInvoice")
            << Changed(Complete, TransInvoice, {})
            << refused + "tabellen «TransInvoice» finnes ikke eller kan ikke leses (Invalid "
                         "object name '[Lonn_1001_2026]..TransInvoice'.)."
            << AllProbes.mid(0, 7);
        // GridCol is not GridColRef: a near name does not count, so the sixth probe, for
        // GridColRef, is refused.
        QTest::newRow("TransPayroll without GridColRef")
            << Changed(Complete, TransPayroll, {"id", "GridCol"})
            << refused + "tabellen «TransPayroll» mangler kolonnen «GridColRef» (Invalid column "
                         "name 'GridColRef'.)."
            << AllProbes.mid(0, 6);
        // The engine holds Payroll only under another client's database, so the first probe,
        // naming [Lonn_1001], finds no table.
        QTest::newRow("tables in another client's database")
            << Tables{{"[Lonn_1002]..Payroll", {"id", "SalaryType", "ActivitiesRef"}}}
            << refused + "tabellen «Payroll» finnes ikke eller kan ikke leses (Invalid object "
                         "name '[Lonn_1001]..Payroll'.)."
            << AllProbes.mid(0, 1);
    }
    void sqlServerSite()
    {
        QFETCH(Tables, tables);
        QFETCH(QString, message);
        QFETCH(QStringList, statements);
        const KvorraLib::KvorraSettings settings({{"clientDatabasePattern", "Lonn_{client}"},
                                                  {"yearDatabasePattern", "Lonn_{client}_{year}"}});
        QString error;
        const auto dialect = KvorraLib::SqlServerDialect::create(settings, error);
        QVERIFY2(dialect, qPrintable(error));
        SqlServerLike engine(tables);

        // The check sends its probes through this callable. The expected messages show that it
        // stops at the first non-empty answer and quotes that answer in parentheses, while an
        // empty result means every probe passed.
        const QString found = KvorraLib::missingTableMessage(
            [&engine](const QString &statement) { return engine.run(statement); },
            dialect->prefixes(1001, 2026), QStringLiteral("klient 1001, år 2026"));
        QCOMPARE(found, message);
        // Comparing what the engine received checks the order of the probes and that nothing is
        // sent after the refused one.
        QCOMPARE(engine.received, statements);
    }

private:
    QTemporaryDir m_settingsFolder;
};

QTEST_GUILESS_MAIN(TestUsedTables)
#include "test_used_tables.moc"
