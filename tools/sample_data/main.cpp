// sample_data: creates a client and one of its years as SQLite files for the login component.
#include "login.h"
#include "sample_generator.h"
#include "sample_writer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

#include <limits>

namespace {

using SampleData::SampleRequest;

struct Options
{
    QCommandLineOption client{"client", "Client number (above 0).", "N"};
    QCommandLineOption year{"year", "Year (1 to 9999).", "Y"};
    QCommandLineOption payroll{"payroll", "Number of payroll transactions.", "N", "1000"};
    QCommandLineOption invoice{"invoice", "Number of invoice transactions.", "N", "300"};
    QCommandLineOption seed{"seed", "Seed of the random numbers.", "S", "1"};
    QCommandLineOption folder{"folder",
                              "Target folder (default: the login component's data "
                              "folder).",
                              "DIR"};
    QCommandLineOption onlyIfEmpty{"only-if-empty",
                                   "Create nothing when the folder holds any client database."};
};

// The value of option as a number from low to high; nullopt with a message when it is not.
std::optional<qint64> numberOption(const QCommandLineParser &parser,
                                   const QCommandLineOption &option, qint64 low, qint64 high,
                                   QString &error)
{
    const QString name = option.names().constFirst();
    if (!parser.isSet(option) && option.defaultValues().isEmpty()) {
        error = QStringLiteral("--%1 is required.").arg(name);
        return std::nullopt;
    }
    bool ok = false;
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
    if (!seed)
        return std::nullopt;
    return SampleRequest{static_cast<qint32>(*client), static_cast<qint32>(*year),
                         static_cast<int>(*payroll), static_cast<int>(*invoice),
                         static_cast<quint32>(*seed)};
}

QString idList(const QList<SampleData::PayrollSetting> &settings, qint32 low, qint32 high)
{
    QStringList ids;
    for (const auto &setting : settings) {
        if (setting.id >= low && setting.id <= high)
            ids << QString::number(setting.id);
    }
    return ids.join(QStringLiteral(", "));
}

void report(QTextStream &out, const QString &folder, const SampleRequest &request,
            const SampleData::Sample &sample)
{
    const QDir dir(folder);
    out << "Created client " << request.clientNumber << ": "
        << QDir::toNativeSeparators(
               dir.filePath(KvorraLib::sqliteClientFileName(request.clientNumber)))
        << "\n  Payroll: " << sample.settings.size() << " settings"
        << "\n    ids below 100: " << idList(sample.settings, 1, 99)
        << "\n    ids 101 to 500: " << idList(sample.settings, 101, 500) << "\n    ids above 500: "
        << idList(sample.settings, 501, std::numeric_limits<qint32>::max()) << "\nCreated year "
        << request.year << ": "
        << QDir::toNativeSeparators(
               dir.filePath(KvorraLib::sqliteYearFileName(request.clientNumber, request.year)))
        << "\n  TransPayroll: " << sample.payroll.size() << " transactions"
        << "\n  TransInvoice: " << sample.invoices.size() << " transactions\n";
}

} // namespace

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
                       options.folder, options.onlyIfEmpty});
    parser.process(application);

    QTextStream out(stdout);
    QTextStream err(stderr);
    QString error;
    const std::optional<SampleRequest> request = readRequest(parser, options, error);
    if (!request) {
        err << error << '\n';
        return 2;
    }
    const QString folder =
        parser.isSet(options.folder) ? parser.value(options.folder) : KvorraLib::kvorraDataFolder();
    out << "Data folder: " << QDir::toNativeSeparators(folder) << '\n';
    if (parser.isSet(options.onlyIfEmpty) && KvorraLib::folderHoldsClientDatabase(folder)) {
        out << "The data folder already holds a client database: nothing created.\n";
        return 0;
    }
    if (!QDir().mkpath(folder)) {
        err << "Cannot create the folder " << QDir::toNativeSeparators(folder) << '\n';
        return 1;
    }
    const SampleData::Sample sample = SampleData::generateSample(*request);
    if (!SampleData::writeSample(folder, *request, sample, error)) {
        err << error << '\n';
        return 1;
    }
    report(out, folder, *request, sample);
    return 0;
}
