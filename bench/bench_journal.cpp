// Opening a journal folder: the journal library's reading of 100 000 entries across 200 files
// (records joined, sorted newest first) against reading the same files and parsing each line
// with Qt's JSON alone, in alternating rounds. Then the peak memory of a process that holds what
// the library read, against one that holds every line parsed by Qt's JSON. Then the search
// field: the first search (which builds each transfer's searchable text) against matching every
// transfer by parsing its lines, as a search without kept texts does, and each later keystroke
// against QString::contains over the same texts in a plain QStringList.
// Then a large folder, of 500 MB by default: its opening against the same parse, and the peak
// memory of a process that holds what the library read, against the folder's size.
// Run: bench_journal [--entries N] [--files N] [--rounds N] [--folder-megabytes N]
// (bench_journal --hold-read FOLDER and --hold-parsed FOLDER are the memory runs' children.)
#include "bench_timing.h"
#include "child_process.h"
#include "journal.h"
#include "journal_filter.h"
#include "journal_folder.h"
#include "transfer_entries.h"
#include "transfer_table_model.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>

namespace {

volatile qsizetype sink = 0;

int Option(int argc, char *argv[], const char *name, int fallback)
{
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], name) == 0)
            return std::atoi(argv[i + 1]);
    return fallback;
}

// A committed transfer with its delete, as the dialog journals it: two entries per transfer.
QByteArray TransferLines(qint32 client, qint32 number)
{
    TransferStart start;
    start.transferId = QStringLiteral("%1-%2").arg(client).arg(number);
    start.location = {QStringLiteral("QSQLITE"), QStringLiteral("/srv/lonn/data")};
    start.clientNumber = client;
    start.year = 2026;
    start.from = {150 + number % 300, QStringLiteral("Lønnsart %1 (Klient/system)").arg(number)};
    start.to = {200, QStringLiteral("Lønnsart 130 (Klient/system)")};
    start.deleteSource = true;
    TransferEnd end;
    end.transferId = start.transferId;
    end.statements = {
        {QStringLiteral("UPDATE ty..TransPayroll SET GridColRef=200 WHERE GridColRef=150"), 3, {}},
        {QStringLiteral("UPDATE ty..TransInvoice SET GridColRef=200 WHERE GridColRef=150"), 2, {}},
        {QStringLiteral("DELETE FROM t..Payroll WHERE ID = 150"), 1, {}}};
    end.deleteGuard = SettingReferences{150, {{2026, 0, 0}, {2025, 0, 0}}, {}, 0, false};
    end.outcome = Journal::Outcome::Done;
    return EntryLine(StartedEntry(start)) + EntryLine(EndedEntry(end));
}

void WriteFolder(const QString &folder, qint64 transfersPerFile, int files)
{
    for (int file = 0; file < files; ++file) {
        QByteArray bytes;
        for (qint64 number = 0; number < transfersPerFile; ++number)
            bytes += TransferLines(1000 + file, qint32(number));
        QFile out(TransferJournalFile(folder, 1000 + file, 2026));
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(out.fileName()));
    }
}

qint64 FolderBytes(const QString &folder)
{
    qint64 bytes = 0;
    for (const QString &path : Journal::JournalFiles(folder))
        bytes += QFileInfo(path).size();
    return bytes;
}

std::vector<double> TimeReading(const QString &folder)
{
    const Bench::Stopwatch stopwatch;
    sink = Journal::ReadJournal(folder).transfers.size();
    return {stopwatch.elapsedMilliseconds()};
}

std::vector<double> TimeParsingAlone(const QString &folder)
{
    const Bench::Stopwatch stopwatch;
    qsizetype objects = 0;
    for (const QString &path : Journal::JournalFiles(folder)) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            qFatal("cannot read %s", qPrintable(path));
        const QByteArray bytes = file.readAll();
        for (const QByteArray &line : bytes.split('\n'))
            objects += QJsonDocument::fromJson(line).isObject();
    }
    sink = objects;
    return {stopwatch.elapsedMilliseconds()};
}

// Every line of the folder parsed by Qt's JSON and kept, as a reader that holds each entry would.
QList<QJsonObject> ParsedLines(const QString &folder)
{
    QList<QJsonObject> objects;
    for (const QString &path : Journal::JournalFiles(folder)) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            qFatal("cannot read %s", qPrintable(path));
        for (const QByteArray &line : file.readAll().split('\n'))
            if (const QJsonDocument document = QJsonDocument::fromJson(line); document.isObject())
                objects.append(document.object());
    }
    return objects;
}

// A child's run: reads the folder one way, keeps what it read until its peak is taken, and says
// how much it holds.
int HoldAndExit(const char *mode, const QString &folder)
{
    const qsizetype held = std::strcmp(mode, "--hold-read") == 0
                               ? Journal::ReadJournal(folder).transfers.size()
                               : ParsedLines(folder).size();
    std::printf("%lld\n", static_cast<long long>(held));
    return held > 0 ? 0 : 1;
}

double PeakMebibytes(const char *program, const char *mode, const QString &folder)
{
    std::vector<double> peaks;
    for (int run = 0; run < 3; ++run) {
        const Bench::ChildRun child = Bench::runChild({program, mode, folder.toStdString()});
        if (child.exitCode != 0)
            qFatal("the %s run failed", mode);
        peaks.push_back(child.peakMebibytes);
    }
    return Bench::median(peaks);
}

// What an administrator types into the search field, one keystroke at a time: a setting's
// description and a user's name.
const QStringList TypedSearches = {QStringLiteral("Lønnsart 29"), QStringLiteral("ola 1001")};

Journal::Filter Search(const QString &text)
{
    Journal::Filter filter;
    filter.text = text;
    return filter;
}

std::vector<double> TimeFirstSearch(const QList<Journal::TransferRecord> &transfers)
{
    TransferTableModel model;
    model.setTransfers(transfers);
    const Bench::Stopwatch stopwatch;
    model.setFilter(Search(QStringLiteral("l")));
    sink = model.rowCount();
    return {stopwatch.elapsedMilliseconds()};
}

std::vector<double> TimeMatchingByParsing(const QList<Journal::TransferRecord> &transfers)
{
    const Bench::Stopwatch stopwatch;
    const Journal::Filter filter = Search(QStringLiteral("l"));
    qsizetype shown = 0;
    for (const Journal::TransferRecord &record : transfers)
        shown += Journal::Matches(record, filter);
    sink = shown;
    return {stopwatch.elapsedMilliseconds()};
}

// Each prefix of each typed search, as the field's text after each keystroke but the first.
template <typename Keystroke> std::vector<double> TimeKeystrokes(Keystroke keystroke)
{
    std::vector<double> times;
    for (const QString &typed : TypedSearches)
        for (qsizetype length = 2; length <= typed.size(); ++length) {
            const QString text = typed.left(length);
            const Bench::Stopwatch stopwatch;
            keystroke(text);
            times.push_back(stopwatch.elapsedMicroseconds());
        }
    return times;
}

void BenchSearch(const QString &folder, int entries, int rounds)
{
    const QList<Journal::TransferRecord> transfers = Journal::ReadJournal(folder).transfers;
    Bench::printRow(QStringLiteral("Journal: the first search over %1 entries (builds the kept "
                                   "texts), vs matching each transfer by parsing its lines")
                        .arg(entries)
                        .toStdString(),
                    Bench::timeInterleaved([&] { return TimeFirstSearch(transfers); },
                                           [&] { return TimeMatchingByParsing(transfers); },
                                           std::max(1, rounds / 3)),
                    "ms", 0);

    TransferTableModel model;
    model.setTransfers(transfers);
    model.setFilter(Search(QStringLiteral("l")));
    QStringList texts;
    for (const Journal::TransferRecord &record : transfers)
        texts.append(Journal::SearchableText(record));
    const auto searchModel = [&](const QString &text) {
        model.setFilter(Search(text));
        sink = model.rowCount();
    };
    const auto searchList = [&](const QString &text) {
        const QStringList words = text.split(u' ', Qt::SkipEmptyParts);
        QList<qsizetype> shown;
        for (qsizetype index = 0; index < texts.size(); ++index)
            if (std::all_of(words.cbegin(), words.cend(), [&](const QString &word) {
                    return texts[index].contains(word, Qt::CaseInsensitive);
                }))
                shown.append(index);
        sink = shown.size();
    };
    Bench::printRow(QStringLiteral("Journal: a later search keystroke over %1 entries, vs "
                                   "QString::contains over the same texts in a QStringList")
                        .arg(entries)
                        .toStdString(),
                    Bench::timeInterleaved([&] { return TimeKeystrokes(searchModel); },
                                           [&] { return TimeKeystrokes(searchList); }, rounds),
                    "us", 1.5);
}

// A folder of about the given size in 200 files, as years of many clients' transfers make it:
// opened against the bare parse, and what a process holding it adds to its peak (beyond that of
// one holding a single transfer: Qt's own) against the folder's size.
void BenchLargeFolder(const char *program, int megabytes, int rounds)
{
    QTemporaryDir folder;
    constexpr int files = 200;
    const qint64 transferBytes = TransferLines(1000, 0).size();
    WriteFolder(folder.path(),
                std::max<qint64>(1, (qint64(megabytes) << 20) / files / transferBytes), files);
    QTemporaryDir single;
    WriteFolder(single.path(), 1, 1);
    const double folderMebibytes = double(FolderBytes(folder.path())) / (1 << 20);
    const QString size = QString::number(folderMebibytes, 'f', 0);
    Bench::printRow(QStringLiteral("Opening a journal folder of %1 MiB, vs reading and parsing its "
                                   "lines with QJsonDocument")
                        .arg(size)
                        .toStdString(),
                    Bench::timeInterleaved([&] { return TimeReading(folder.path()); },
                                           [&] { return TimeParsingAlone(folder.path()); },
                                           std::max(1, rounds / 3)),
                    "ms", 1.5);
    Bench::printRow(QStringLiteral("Peak memory holding a journal folder of %1 MiB as read, beyond "
                                   "holding one transfer, vs the folder's size")
                        .arg(size)
                        .toStdString(),
                    {PeakMebibytes(program, "--hold-read", folder.path()) -
                         PeakMebibytes(program, "--hold-read", single.path()),
                     folderMebibytes},
                    "MiB", 1.0);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    if (argc == 3 &&
        (std::strcmp(argv[1], "--hold-read") == 0 || std::strcmp(argv[1], "--hold-parsed") == 0))
        return HoldAndExit(argv[1], QString::fromLocal8Bit(argv[2]));
    const int entries = Option(argc, argv, "--entries", 100000);
    const int files = Option(argc, argv, "--files", 200);
    const int rounds = Option(argc, argv, "--rounds", 9);
    const int folderMegabytes = Option(argc, argv, "--folder-megabytes", 500);
    QTemporaryDir folder;
    WriteFolder(folder.path(), entries / files / 2, files);
    const Bench::Medians medians =
        Bench::timeInterleaved([&] { return TimeReading(folder.path()); },
                               [&] { return TimeParsingAlone(folder.path()); }, rounds);
    Bench::printRow(QStringLiteral("Opening %1 journal entries in %2 files, vs reading and "
                                   "parsing them with QJsonDocument")
                        .arg(entries)
                        .arg(files)
                        .toStdString(),
                    medians, "ms", 1.5);
    Bench::printRow(QStringLiteral("Peak memory holding %1 journal entries as read, vs holding "
                                   "each line's QJsonObject")
                        .arg(entries)
                        .toStdString(),
                    {PeakMebibytes(argv[0], "--hold-read", folder.path()),
                     PeakMebibytes(argv[0], "--hold-parsed", folder.path())},
                    "MiB", 1.5);
    BenchSearch(folder.path(), entries, rounds);
    BenchLargeFolder(argv[0], folderMegabytes, rounds);
    return 0;
}
