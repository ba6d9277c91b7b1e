// Where a connection says its data lives: the SQLite data folder, and of an ODBC connection
// string only the attributes that address the server, never a secret.
#include "kvorra_fixture.h"
#include "odbc_address.h"

class TestConnectionLocation : public QObject
{
    Q_OBJECT

private slots:
    // The settings store is moved to a temporary folder before any fixture or component reads it.
    void initTestCase() { KvorraFixture::isolateSettingsStore(m_settingsFolder); }

    void sqliteLocationIsTheDataFolder()
    {
        const KvorraFixture fixture;
        fixture.createClient(1001);
        fixture.createYear(1001, 2026);
        KvorraLib::Kvorra component;
        std::unique_ptr<KvorraLib::Connection> connection;
        QVERIFY(component.Loginn(1001, QStringLiteral("ola"), QStringLiteral("hemmelig"),
                                 connection, 2026));
        const KvorraLib::ConnectionLocation location = connection->location();
        QCOMPARE(location.backend, QStringLiteral("QSQLITE"));
        // The place is the fixture's data folder written with native separators.
        QCOMPARE(location.place, QDir::toNativeSeparators(fixture.folder()));
    }

    void odbcAddressKeepsOnlyTheAddress_data()
    {
        // Each row pairs a connection string with what may be shown of it.
        QTest::addColumn<QString>("connectionString");
        QTest::addColumn<QString>("address");
        // Encrypt is dropped; Driver, Server and Database stay in their order.
        QTest::newRow("server and database")
            << "Driver={ODBC Driver 18 for SQL Server};Server=lonn.example.no;Encrypt=yes;"
               "Database=Lonn"
            << "Driver={ODBC Driver 18 for SQL Server};Server=lonn.example.no;Database=Lonn";
        // Of six attributes only the data source name is kept.
        QTest::newRow("secrets of every other kind")
            << "DSN=lonn;UID=ola;AccessToken=tok3n;Authentication=ActiveDirectoryPassword;"
               "KeyStoreSecret=s3cret;sslkey=/home/ola/key.pem"
            << "DSN=lonn";
        // Keys match in any case and stay as written; blanks around keys and values are trimmed.
        QTest::newRow("keys in any case, blanks around")
            << " servername = /run/pg ; PORT=5433;database = lonn "
            << "servername=/run/pg;PORT=5433;database=lonn";
        // Inside braces "}}" stands for one brace, so "{Odd;Driver}}=x}" is a single value;
        // "Server=evil" sits inside Token's braced value and goes with Token, leaving only the
        // real Server.
        QTest::newRow("a braced value with separators and escaped braces")
            << "Driver={Odd;Driver}}=x};Token={a;Server=evil};Server=real"
            << "Driver={Odd;Driver}}=x};Server=real";
        // A piece with no value and empty pieces between semicolons leave nothing behind.
        QTest::newRow("an attribute without a value, and empty pieces")
            << ";;Trusted_Connection;Server=s;;"
            << "Server=s";
        // A string with no attribute at all is taken as a data source name and trimmed.
        QTest::newRow("a data source name alone") << " lonn "
                                                  << "DSN=lonn";
    }
    void odbcAddressKeepsOnlyTheAddress()
    {
        QFETCH(QString, connectionString);
        QFETCH(QString, address);
        QCOMPARE(KvorraLib::odbcAddressAttributes(connectionString), address);
    }

private:
    QTemporaryDir m_settingsFolder;
};

QTEST_GUILESS_MAIN(TestConnectionLocation)
#include "test_connection_location.moc"
