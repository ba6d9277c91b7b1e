// sample_data: creates a client and one of its years for the login component, as SQLite files
// or as schemas on the PostgreSQL server of the component's settings.
#include "kvorra_settings.h"
#include "login_storage.h"
#include "sample_generator.h"
#include "sample_server.h"
#include "sample_writer.h"
#include "server_dialect.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

#include <limits>

namespace {

using SampleData::SampleRequest;

// Each option is made once here, so registering it with the parser and reading it back use the
// same object. The options without a default value (client, year, folder and the setting
// overrides) count as not given until set, and numberOption reports client and year as required.
// only-if-empty has no value name, so it is a flag.
struct Options
{
    QCommandLineOption client{"client", "Client number (above 0).", "N"};
    QCommandLineOption year{"year", "Year (1 to 9999).", "Y"};
    QCommandLineOption payroll{"payroll", "Number of payroll transactions.", "N", "1000"};
    QCommandLineOption invoice{"invoice", "Number of invoice transactions.", "N", "300"};
    QCommandLineOption seed{"seed", "Seed of the random numbers.", "S", "1"};
    // readRequest enforces SampleData::minimumSettings as the lowest value and 100,000 as the
    // highest.
    QCommandLineOption settings{"settings", "Number of payroll settings (at least 16).", "N", "30"};
    // readRequest allows from 0 up to the value of --payroll.
    QCommandLineOption heavy{"heavy",
                             "Payroll transactions, out of --payroll, that go to one heavy "
                             "setting (the highest id).",
                             "N", "0"};
    // When this is set, main writes to this folder whatever --driver says.
    QCommandLineOption folder{"folder",
                              "Target folder (default: the login component's data "
                              "folder).",
                              "DIR"};
    QCommandLineOption onlyIfEmpty{
        "only-if-empty", "Create nothing when the folder or server holds any client database."};
    // These take the place of the login component's settings of the same meaning.
    QCommandLineOption driver{"driver", "Database driver: QSQLITE, QPSQL or QODBC.", "DRIVER"};
    QCommandLineOption host{"host", "PostgreSQL host name or socket folder (QPSQL).", "HOST"};
    QCommandLineOption port{"port", "PostgreSQL port (QPSQL).", "PORT"};
    QCommandLineOption database{"database", "PostgreSQL database (QPSQL).", "NAME"};
    QCommandLineOption user{"user", "User name on the server.", "USER"};
    QCommandLineOption connectionString{
        "connection-string", "ODBC connection string, without a password (QODBC).", "TEXT"};
    QCommandLineOption dialect{"dialect", "SQL dialect behind ODBC: postgresql.", "DIALECT"};
};

// The component's settings with those given on the command line in their place.
QVariantMap settingOverrides(const QCommandLineParser &parser, const Options &options)
{
    using KvorraLib::KvorraSettings;
    // The options are held by reference, so nothing is copied; each is paired with the settings
    // key it takes the place of.
    const std::pair<const QCommandLineOption &, const char *> settingOptions[] = {
        {options.driver, KvorraSettings::driverKey},
        {options.host, KvorraSettings::hostKey},
        {options.port, KvorraSettings::portKey},
        {options.database, KvorraSettings::databaseKey},
        {options.user, KvorraSettings::userNameKey},
        {options.connectionString, KvorraSettings::connectionStringKey},
        {options.dialect, KvorraSettings::dialectKey},
    };
    QVariantMap overrides;
    // Only the options that were set go into the map, so every other key keeps the component's own
    // setting.
    for (const auto &[option, key] : settingOptions) {
        if (parser.isSet(option))
            overrides.insert(QLatin1String(key), parser.value(option));
    }
    return overrides;
}

// The value of option as a number from low to high; nullopt with a message when it is not.
std::optional<qint64> numberOption(const QCommandLineParser &parser,
                                   const QCommandLineOption &option, qint64 low, qint64 high,
                                   QString &error)
{
    const QString name = option.names().constFirst();
    // An option that is not set but has a default is read through its default, so only client and
    // year can be missing.
    if (!parser.isSet(option) && option.defaultValues().isEmpty()) {
        error = QStringLiteral("--%1 is required.").arg(name);
        return std::nullopt;
    }
    bool ok = false;
    // toLongLong fails on an empty or non-numeric text; "--year 0" reads but lies below 1, and
    // gives "--year must be a whole number from 1 to 9999."
    const qint64 value = parser.value(option).toLongLong(&ok);
    if (!ok || value < low || value > high) {
        error = QStringLiteral("--%1 must be a whole number from %2 to %3.")
                    .arg(name)
                    .arg(low)
                    .arg(high);
        return std::nullopt;
    }
    return value;
}

// Each option is read only when the one before it was read, so error holds the message of the
// first bad option and the later ones are not checked. heavy's upper bound is payroll's value:
// "--payroll 100 --heavy 150" fails.
std::optional<SampleRequest> readRequest(const QCommandLineParser &parser, const Options &options,
                                         QString &error)
{
    constexpr qint64 maxTransactions = 10'000'000;
    const auto client =
        numberOption(parser, options.client, 1, std::numeric_limits<qint32>::max(), error);
    const auto year = client ? numberOption(parser, options.year, 1, 9999, error) : std::nullopt;
    const auto payroll =
        year ? numberOption(parser, options.payroll, 0, maxTransactions, error) : std::nullopt;
    const auto invoice =
        payroll ? numberOption(parser, options.invoice, 0, maxTransactions, error) : std::nullopt;
    const auto seed =
        invoice ? numberOption(parser, options.seed, 0, std::numeric_limits<quint32>::max(), error)
                : std::nullopt;
    const auto settings =
        seed ? numberOption(parser, options.settings, SampleData::minimumSettings, 100'000, error)
             : std::nullopt;
    const auto heavy =
        settings ? numberOption(parser, options.heavy, 0, *payroll, error) : std::nullopt;
    if (!heavy)
        return std::nullopt;
    // Each range lies within its target type: client up to the qint32 maximum, seed up to the
    // quint32 maximum, the counts at most 10,000,000 or 100,000.
    return SampleRequest{static_cast<qint32>(*client), static_cast<qint32>(*year),
                         static_cast<int>(*payroll),   static_cast<int>(*invoice),
                         static_cast<quint32>(*seed),  static_cast<int>(*settings),
                         static_cast<int>(*heavy)};
}

// The ids from low to high inclusive, in the order of settings, joined by ", "; an empty text when
// there are none.
QString idList(const QList<SampleData::PayrollSetting> &settings, qint32 low, qint32 high)
{
    QStringList ids;
    for (const auto &setting : settings) {
        if (setting.id >= low && setting.id <= high)
            ids << QString::number(setting.id);
    }
    return ids.join(QStringLiteral(", "));
}

// Where the client and the year went, for the report.
struct Places
{
    QString client;
    QString year;
};

// The file names come from the login storage's own name functions, shown with the platform's
// separators.
Places filePlaces(const QString &folder, const SampleRequest &request)
{
    const QDir dir(folder);
    return {QDir::toNativeSeparators(
                dir.filePath(KvorraLib::sqliteClientFileName(request.clientNumber))),
            QDir::toNativeSeparators(
                dir.filePath(KvorraLib::sqliteYearFileName(request.clientNumber, request.year)))};
}

// The schema names come from the PostgreSQL dialect, whichever server driver was chosen.
Places schemaPlaces(const SampleRequest &request)
{
    const KvorraLib::PostgresDialect dialect;
    return {QStringLiteral("schema ") + dialect.clientName(request.clientNumber),
            QStringLiteral("schema ") + dialect.yearName(request.clientNumber, request.year)};
}

// The settings are listed in three bands of ids: 1 to 99, 101 to 500, and 501 up.
void report(QTextStream &out, const Places &places, const SampleRequest &request,
            const SampleData::Sample &sample)
{
    out << "Created client " << request.clientNumber << ": " << places.client
        << "\n  Payroll: " << sample.settings.size() << " settings"
        << "\n    ids below 100: " << idList(sample.settings, 1, 99)
        << "\n    ids 101 to 500: " << idList(sample.settings, 101, 500) << "\n    ids above 500: "
        << idList(sample.settings, 501, std::numeric_limits<qint32>::max()) << "\nCreated year "
        << request.year << ": " << places.year << "\n  TransPayroll: " << sample.payroll.size()
        << " transactions"
        << "\n  TransInvoice: " << sample.invoices.size() << " transactions\n";
    // The heavy setting is named only when the sample has a non-zero id for it.
    if (sample.heavySettingId != 0)
        out << "  Heavy setting: " << sample.heavySettingId << '\n';
}

// The run ends in this order: it announces the folder, checks for an existing client before making
// the folder, makes the folder, generates the sample, writes it and reports. Its result is the
// process's exit code: 0 for a skip or a success, 1 for a failure.
int writeToFolder(const QString &folder, bool onlyIfEmpty, const SampleRequest &request,
                  QTextStream &out, QTextStream &err)
{
    out << "Data folder: " << QDir::toNativeSeparators(folder) << '\n';
    if (onlyIfEmpty && KvorraLib::folderHoldsClientDatabase(folder)) {
        out << "The data folder already holds a client database: nothing created.\n";
        return 0;
    }
    // mkpath also returns true when the folder already exists.
    if (!QDir().mkpath(folder)) {
        err << "Cannot create the folder " << QDir::toNativeSeparators(folder) << '\n';
        return 1;
    }
    // The sample is generated only after every check has passed, so a skipped or failed run
    // generates nothing.
    const SampleData::Sample sample = SampleData::generateSample(request);
    QString error;
    if (!SampleData::writeSample(folder, request, sample, error)) {
        err << error << '\n';
        return 1;
    }
    report(out, filePlaces(folder, request), request, sample);
    return 0;
}

int writeToServer(const KvorraLib::KvorraSettings &settings, bool onlyIfEmpty,
                  const SampleRequest &request, QTextStream &out, QTextStream &err)
{
    QString error;
    // A server that cannot be opened ends the run with code 1 and the reason it gave.
    const auto server = SampleData::SampleServer::open(settings, error);
    if (!server) {
        err << error << '\n';
        return 1;
    }
    if (onlyIfEmpty) {
        // nullopt means the query itself failed, which is told apart from a server that simply
        // holds no client.
        const std::optional<bool> holdsClient = server->holdsClient(error);
        if (!holdsClient) {
            err << error << '\n';
            return 1;
        }
        if (*holdsClient) {
            out << "The server already holds a client: nothing created.\n";
            return 0;
        }
    }
    const SampleData::Sample sample = SampleData::generateSample(request);
    if (!server->write(request, sample, error)) {
        err << error << '\n';
        return 1;
    }
    report(out, schemaPlaces(request), request, sample);
    return 0;
}

} // namespace

// Exit codes: 2 for bad options, 1 for a failed write, 0 for a write or a skip.
int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("sample_data"));
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Creates a client and one of its years of sample payroll data."));
    parser.addHelpOption();
    const Options options;
    parser.addOptions({options.client, options.year, options.payroll, options.invoice, options.seed,
                       options.settings, options.heavy, options.folder, options.onlyIfEmpty,
                       options.driver, options.host, options.port, options.database, options.user,
                       options.connectionString, options.dialect});
    parser.process(application);

    QTextStream out(stdout);
    QTextStream err(stderr);
    QString error;
    // The options are read before any destination is chosen, so bad options stop the run before a
    // folder or a server is touched.
    const std::optional<SampleRequest> request = readRequest(parser, options, error);
    if (!request) {
        err << error << '\n';
        return 2;
    }
    const bool onlyIfEmpty = parser.isSet(options.onlyIfEmpty);
    // --folder comes first, ahead of any driver in the settings or on the command line.
    if (parser.isSet(options.folder))
        return writeToFolder(parser.value(options.folder), onlyIfEmpty, *request, out, err);
    // The overrides take the place of the stored settings, so --driver decides here: QSQLITE
    // writes to the settings' data folder, and every other driver writes to the server.
    const KvorraLib::KvorraSettings settings(settingOverrides(parser, options));
    if (settings.driver() == QLatin1String("QSQLITE"))
        return writeToFolder(settings.dataFolder(), onlyIfEmpty, *request, out, err);
    return writeToServer(settings, onlyIfEmpty, *request, out, err);
}
