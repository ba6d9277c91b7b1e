// A login's reach into the client's other years on SQLite files: which files count as years, and
// that another year is read, never written.
#include "kvorra_fixture.h"

#include <QCryptographicHash>
#include <QFile>

using KvorraLib::Connection;

namespace {

// Reads one value through GetSql, asking for the column "it" that each caller's statement aliases
// its result to. The value comes back as text, so a count is compared against a string such as
// "1".
QString value(Connection &connection, const QString &statement)
{
    QString strSql = statement;
    return connection.db()->GetSql(strSql, QStringLiteral("it"), QString()).toString();
}

// Hashes the whole file with SHA-256. A file that cannot be opened gives an empty array, so the
// before-and-after comparisons below catch any change to the bytes, but not a file that was
// missing both times.
QByteArray fileHash(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

} // namespace

class TestOtherYears : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The temporary folder must exist before the settings store is isolated in it. It lives as
        // long as the test object, so every test runs against the same isolated store.
        QVERIFY(m_settingsFolder.isValid());
        KvorraFixture::isolateSettingsStore(m_settingsFolder);
    }
    void init()
    {
        // Each test gets a fresh fixture: client 1001 with Payroll row 501, an empty year 2026,
        // and a year 2025 whose single TransPayroll row refers to 501.
        m_fixture = std::make_unique<KvorraFixture>();
        m_fixture->createClient(1001, {"INSERT INTO Payroll VALUES (501, '110', 3, 'Timelønn')"});
        m_fixture->createYear(1001, 2026);
        m_fixture->createYear(1001, 2025,
                              {"INSERT INTO TransPayroll VALUES (1, 501, 7, '2025-01-31', 100)"});
    }
    // Dropping the fixture after each test means the next init never sees files left by the one
    // before.
    void cleanup() { m_fixture.reset(); }

    // Only files named as the component names a year of this client count; the connected year
    // is left out.
    void listsTheClientsOtherYearFiles()
    {
        // Year 2024 of the same client must be listed. Client 10011's year 2023 checks that the
        // client number is matched whole, not as a prefix of 10011.
        m_fixture->createYear(1001, 2024);
        m_fixture->createYear(10011, 2023);
        const QDir folder(m_fixture->folder());
        // Each decoy is an empty file whose name is close but wrong: a leading zero, a trailing
        // suffix, a year of 99999999999 (beyond qint32's 2147483647), an empty year, a capital C,
        // and a journal suffix.
        for (const char *name :
             {"client-1001-year-02022.sqlite", "client-1001-year-2021.sqlite.bak",
              "client-1001-year-99999999999.sqlite", "client-1001-year-.sqlite",
              "Client-1001-year-2020.sqlite", "client-1001-year-2019.sqlite-journal"}) {
            QFile decoy(folder.filePath(QString::fromLatin1(name)));
            QVERIFY(decoy.open(QIODevice::WriteOnly));
        }
        // A directory with an exact year-file name must also be skipped.
        QVERIFY(folder.mkpath(QStringLiteral("client-1001-year-2018.sqlite")));

        const auto connection = KvorraFixture::login(1001, 2026);
        QVERIFY(connection);
        // The list starts with 1999, so the comparison below proves otherYears replaces the list
        // rather than appending to it.
        QList<qint32> years = {1999};
        QString error;
        QVERIFY2(connection->otherYears(years, error), qPrintable(error));
        // Only 2024 and 2025 are listed, in ascending order: 2026 is the connected year, and 2023
        // belongs to client 10011.
        QCOMPARE(years, (QList<qint32>{2024, 2025}));
    }

    // Another year resolves "ty.." to its own file and "t.." to the client's, and refuses every
    // change.
    void anotherYearIsReadOnly()
    {
        const auto connection = KvorraFixture::login(1001, 2026);
        QVERIFY(connection);
        QString error;
        const auto year2025 = connection->openOtherYear(2025, error);
        QVERIFY2(year2025, qPrintable(error));
        const QString yearFile =
            QDir(m_fixture->folder()).filePath(KvorraLib::sqliteYearFileName(1001, 2025));
        const QString clientFile =
            QDir(m_fixture->folder()).filePath(KvorraLib::sqliteClientFileName(1001));
        // The hashes are taken before any query runs. The final comparisons then show that neither
        // the reads nor the refused changes touched either file.
        const QByteArray yearBefore = fileHash(yearFile);
        const QByteArray clientBefore = fileHash(clientFile);

        QCOMPARE(value(*year2025, "SELECT COUNT(*) AS it FROM ty..TransPayroll"), "1");
        QCOMPARE(value(*year2025, "SELECT Description AS it FROM t..Payroll WHERE id = 501"),
                 QStringLiteral("Timelønn"));
        // The 2026 login still counts zero rows, so opening 2025 did not redirect the original
        // connection.
        QCOMPARE(value(*connection, "SELECT COUNT(*) AS it FROM ty..TransPayroll"), "0");
        for (QString change : {QStringLiteral("UPDATE ty..TransPayroll SET GridColRef = 1"),
                               QStringLiteral("DELETE FROM t..Payroll")}) {
            QVERIFY(!year2025->db()->execute(change));
            QVERIFY2(year2025->db()->m_error().contains(QStringLiteral("readonly")),
                     qPrintable(year2025->db()->m_error()));
        }
        QCOMPARE(fileHash(yearFile), yearBefore);
        QCOMPARE(fileHash(clientFile), clientBefore);
    }

    void missingYearIsRefused()
    {
        const auto connection = KvorraFixture::login(1001, 2026);
        QVERIFY(connection);
        QString error;
        // Asking for a year with no file fails with an error that names the client and the year.
        // The check after it shows that the attempt did not create an empty 2019 file.
        QVERIFY(!connection->openOtherYear(2019, error));
        QVERIFY2(error.startsWith(QStringLiteral("Finner ikke databasen for klient 1001, år 2019")),
                 qPrintable(error));
        QVERIFY(!QFile::exists(
            QDir(m_fixture->folder()).filePath(KvorraLib::sqliteYearFileName(1001, 2019))));
    }

private:
    QTemporaryDir m_settingsFolder;
    std::unique_ptr<KvorraFixture> m_fixture;
};

QTEST_MAIN(TestOtherYears)
#include "test_other_years.moc"
