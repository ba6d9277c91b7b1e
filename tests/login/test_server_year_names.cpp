// How a server login finds a client's other years: the names query, the LIKE pattern bound to it,
// and which of the names found are years of the client. SQL Server has no server here, so its
// statements are checked as text; PostgreSQL runs the same statements in test_pg_other_years.
#include "kvorra_fixture.h"
#include "kvorra_settings.h"
#include "server_dialect.h"

namespace {

using YearsByName = QList<std::pair<QString, qint32>>;

// An empty yearPattern selects PostgreSQL, which needs no settings. Any other pattern builds a
// SqlServerDialect with the fixed client pattern "Lonn_{client}". If create refuses the settings,
// the error is logged and null is returned; yearsOfNames catches that with QVERIFY.
std::unique_ptr<KvorraLib::ServerDialect> dialect(const QString &yearPattern)
{
    if (yearPattern.isEmpty())
        return std::make_unique<KvorraLib::PostgresDialect>();
    const KvorraLib::KvorraSettings settings(
        {{"clientDatabasePattern", QStringLiteral("Lonn_{client}")},
         {"yearDatabasePattern", yearPattern}});
    QString error;
    auto sqlServer = KvorraLib::SqlServerDialect::create(settings, error);
    if (!sqlServer)
        qWarning("%s", qPrintable(error));
    return sqlServer;
}

} // namespace

class TestServerYearNames : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_settingsFolder.isValid());
        KvorraFixture::isolateSettingsStore(m_settingsFolder);
    }

    void namesQuery()
    {
        // The C++ "\\" is one backslash in SQL, so backslash is the LIKE escape character used in
        // every pattern below.
        QCOMPARE(dialect(QStringLiteral("Lonn_{client}_{year}"))->namesLikeQuery(),
                 QStringLiteral("SELECT name FROM sys.databases WHERE name LIKE ? ESCAPE '\\'"));
        QCOMPARE(
            dialect(QString())->namesLikeQuery(),
            QStringLiteral(
                "SELECT nspname FROM pg_catalog.pg_namespace WHERE nspname LIKE ? ESCAPE '\\'"));
    }

    // yearPattern empty: PostgreSQL's schemas "client_<client>_<year>".
    void yearsOfNames_data()
    {
        QTest::addColumn<QString>("yearPattern");
        QTest::addColumn<QString>("likePattern");
        QTest::addColumn<YearsByName>("yearsByName");
        // "_" is a LIKE wildcard, so the literal underscores are escaped, and the year part
        // becomes "%". A year counts only as plain decimal from 1 to 2147483647: a value above
        // qint32's range, a leading zero, 0, another client or trailing text all give 0.
        QTest::newRow("PostgreSQL schemas") << QString() << "client\\_1001\\_%"
                                            << YearsByName{{"client_1001_2025", 2025},
                                                           {"client_1001_1", 1},
                                                           {"client_1001_2147483647", 2147483647},
                                                           {"client_1001_2147483648", 0},
                                                           {"client_1001_02025", 0},
                                                           {"client_1001_0", 0},
                                                           {"client_10011_2025", 0},
                                                           {"client_1001_2025_old", 0},
                                                           {"client_1001x2025", 0},
                                                           {"client_1001", 0},
                                                           {"client_1001_", 0}};
        // Names are matched without case: "LONN_1001_2024" gives 2024.
        QTest::newRow("SQL Server, underscores")
            << "Lonn_{client}_{year}"
            << "Lonn\\_1001\\_%" << YearsByName{{"Lonn_1001_2025", 2025}, {"LONN_1001_2024", 2024},
                                                {"Lonn_1001", 0},         {"Lonn_10011_2025", 0},
                                                {"Lonn_1001_2025x", 0},   {"xLonn_1001_2025", 0},
                                                {"LonnA1001B2025", 0}};
        QTest::newRow("SQL Server, year first")
            << "{year} (Lønn {client})"
            << "% (Lønn 1001)"
            << YearsByName{
                   {"2025 (Lønn 1001)", 2025}, {"2025 (Lønn 10011)", 0}, {"(Lønn 1001)", 0}};
        // In SQL this pattern is L%[n]\_{client}-{year} and the LIKE pattern is L\%\[n]\\\_1001-%:
        // "%", "[", "\" and "_" are escaped, but "]" is not. yearOfName treats % and the brackets
        // as literal text too, so "Lx[n]…" and "L%n…" give 0.
        QTest::newRow("SQL Server, wildcards and brackets in the pattern")
            << "L%[n]\\_{client}-{year}"
            << "L\\%\\[n]\\\\\\_1001-%"
            << YearsByName{
                   {"L%[n]\\_1001-2025", 2025}, {"Lx[n]\\_1001-2025", 0}, {"L%n\\_1001-2025", 0}};
    }
    void yearsOfNames()
    {
        QFETCH(QString, yearPattern);
        QFETCH(QString, likePattern);
        QFETCH(YearsByName, yearsByName);
        const auto names = dialect(yearPattern);
        QVERIFY(names);
        // Only the client is fixed; the year part of the name is left to "%".
        QCOMPARE(names->yearNamesPattern(1001), likePattern);
        // Every accepted name must be rebuilt by yearName from its client and year, ignoring case,
        // since "LONN_1001_2024" comes back as the pattern spells it.
        for (const auto &[name, year] : yearsByName) {
            QCOMPARE(names->yearOfName(1001, name), year);
            if (year > 0)
                QCOMPARE(names->yearName(1001, year).compare(name, Qt::CaseInsensitive), 0);
        }
    }

private:
    QTemporaryDir m_settingsFolder;
};

QTEST_MAIN(TestServerYearNames)
#include "test_server_year_names.moc"
