/*
 * Opens a client's SQLite files from the data folder as one SqlConnection. The year file is
 * SQLite's "main" schema and the client file is attached as "client", and the statement prefixes
 * are mapped onto these two schema names. create checks the folder once. open builds the
 * connection through openFiles, then gives it the other years and a closure that reopens the same
 * files. openFiles checks that both files exist, opens them by URI so that nothing is created,
 * checks the tables, and then installs a watch over the opened files and the SQLite transaction
 * dialect. openYearFileAlone opens the year file without any of these checks.
 */
#include "sqlite_backend.h"

#include "kvorra_settings.h"
#include "login_storage.h"
#include "sql_connection.h"
#include "sqlite_handle.h"
#include "sqlite_other_years.h"
#include "sqlite_transaction_dialect.h"
#include "sqlite_watch.h"
#include "used_tables.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

namespace KvorraLib {

namespace {

const auto driverName = QStringLiteral("QSQLITE");
// The schema name the client file is attached under; the year file is SQLite's "main".
const auto clientSchema = QStringLiteral("client");

// A URI that opens an existing file and never creates one.
QString existingFileUri(const QString &filePath, SqliteBackend::Access access)
{
    return QUrl::fromLocalFile(filePath).toString(QUrl::FullyEncoded) +
           (access == SqliteBackend::Access::ReadOnly ? QStringLiteral("?mode=ro")
                                                      : QStringLiteral("?mode=rw"));
}

bool openFile(QSqlDatabase database, const QString &file, SqliteBackend::Access access,
              QString &error)
{
    // Must come before database.open(), so that the handle this open creates is recorded and
    // sqliteHandle accepts it later.
    recordSqliteOpens();
    // The busy timeout lets a login wait out another program's short write instead of failing.
    database.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=5000"));
    // The "?mode=" part takes effect only because QSQLITE_OPEN_URI is set above.
    database.setDatabaseName(existingFileUri(file, access));
    if (database.open())
        return true;
    error = database.lastError().text();
    return false;
}

bool openYearAttachingClient(QSqlDatabase database, const QString &yearFile,
                             const QString &clientFile, SqliteBackend::Access access,
                             QString &error)
{
    if (!openFile(database, yearFile, access, error))
        return false;
    // Every later check of the files calls the program's SQLite on this handle.
    if (!sqliteHandle(database)) {
        error = QStringLiteral("Databasedriveren QSQLITE bruker et annet SQLite-bibliotek enn "
                               "programmet, så programmet kan ikke kontrollere databasefilene. "
                               "Installer Qt-driveren som bruker systemets SQLite.");
        return false;
    }
    QSqlQuery attach(database);
    // The client file's URI is bound as a parameter, so the path needs no quoting; the schema name
    // cannot be bound, so it is built into the text.
    attach.prepare(QStringLiteral("ATTACH DATABASE ? AS %1").arg(clientSchema));
    // The same access mode as the year file, so a read-only connection cannot write the client
    // file either.
    attach.addBindValue(existingFileUri(clientFile, access));
    if (!attach.exec()) {
        error = attach.lastError().text();
        return false;
    }
    return true;
}

} // namespace

std::unique_ptr<SqliteBackend> SqliteBackend::create(const KvorraSettings &settings, QString &error)
{
    const QString folder = settings.dataFolder();
    // A relative path is refused, and so is a path that is missing or names a file rather than a
    // folder.
    if (!QDir::isAbsolutePath(folder) || !QFileInfo(folder).isDir()) {
        error = QStringLiteral("Datamappen «%1» i innstillingen %2 finnes ikke eller er ikke en "
                               "fullstendig sti.")
                    .arg(folder, KvorraSettings::describeKey(KvorraSettings::dataFolderKey));
        return nullptr;
    }
    return std::unique_ptr<SqliteBackend>(new SqliteBackend(folder));
}

std::unique_ptr<Connection> SqliteBackend::open(const LoginRequest &request, QString &error)
{
    std::unique_ptr<SqlConnection> connection =
        openFiles(m_dataFolder, request, Access::ReadWrite, error);
    if (!connection)
        return nullptr;
    connection->setOtherYears(
        std::make_unique<SqliteOtherYears>(m_dataFolder, request.clientNumber, request.year));
    // The closure captures the folder, client and year by value, so it does not depend on this
    // backend. It ignores its QSqlDatabase argument, opens read-write with the request's other
    // fields empty, and does not give the new connection other years or a reopen closure, since
    // openFiles sets neither.
    connection->setOpenAgain([folder = m_dataFolder, client = request.clientNumber,
                              year = request.year](const QSqlDatabase &, QString &again) {
        return std::unique_ptr<Connection>(
            openFiles(folder, {client, year, {}, {}}, Access::ReadWrite, again));
    });
    return connection;
}

std::unique_ptr<SqlConnection> SqliteBackend::openFiles(const QString &dataFolder,
                                                        const LoginRequest &request, Access access,
                                                        QString &error)
{
    const QDir folder(dataFolder);
    const QString clientFile = folder.filePath(sqliteClientFileName(request.clientNumber));
    const QString yearFile =
        folder.filePath(sqliteYearFileName(request.clientNumber, request.year));
    const QString whose =
        QStringLiteral("klient %1, år %2").arg(request.clientNumber).arg(request.year);
    // Both files are checked before opening, so the message names the missing file instead of
    // giving SQLite's open error.
    for (const QString &file : {clientFile, yearFile}) {
        if (!QFileInfo::exists(file)) {
            error = QStringLiteral("Finner ikke databasen for %1: filen «%2» finnes ikke.")
                        .arg(whose, QDir::toNativeSeparators(file));
            return nullptr;
        }
    }

    const PrefixReplacements prefixes{clientSchema + u'.', QStringLiteral("main.")};
    auto connection = std::make_unique<SqlConnection>(driverName, prefixes);
    QString openError;
    if (!openYearAttachingClient(connection->database(), yearFile, clientFile, access, openError)) {
        error = QStringLiteral("Kan ikke åpne databasen for %1: %2").arg(whose, openError);
        return nullptr;
    }
    // An empty message means every expected table is present; otherwise it is passed on as the
    // error.
    error = missingTableMessage(connection->database(), prefixes, whose);
    if (!error.isEmpty())
        return nullptr;
    // Each schema name is paired with its file path so that the watch can check each file
    // separately.
    const auto files =
        openSqliteFiles(connection->database(),
                        {{QStringLiteral("main"), yearFile}, {clientSchema, clientFile}}, error);
    if (!files)
        return nullptr;
    connection->setWatch(std::make_unique<SqliteWatch>(connection->database(), *files));
    connection->setTransactionDialect(std::make_shared<SqliteTransactionDialect>());
    connection->setLocation({driverName, QDir::toNativeSeparators(dataFolder)});
    return connection;
}

std::unique_ptr<SqlConnection> SqliteBackend::openYearFileAlone(const QString &dataFolder,
                                                                qint32 clientNumber, qint32 year,
                                                                QString &error)
{
    const QString yearFile = QDir(dataFolder).filePath(sqliteYearFileName(clientNumber, year));
    // The client prefix maps to an empty string because no client file is attached to this
    // connection.
    auto connection = std::make_unique<SqlConnection>(
        driverName, PrefixReplacements{QString(), QStringLiteral("main.")});
    QString openError;
    // Besides the existence and table checks, this skips the handle check, the watch and the
    // transaction dialect that openFiles adds.
    if (!openFile(connection->database(), yearFile, Access::ReadWrite, openError)) {
        error = QStringLiteral("Kan ikke åpne databasen for klient %1, år %2: %3")
                    .arg(clientNumber)
                    .arg(year)
                    .arg(openError);
        return nullptr;
    }
    return connection;
}

} // namespace KvorraLib
