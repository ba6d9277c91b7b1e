// The transfer and the lookups of the real dialog, through the login component, against the same
// statements run on the engine's C API, each measured run on a fresh copy of the same data.
//
//   bench_database --client C --year Y (--sqlite FOLDER | --postgres DATABASE) [--rounds N]
//                  [--keystrokes N] [--lookups-only]
//
// FOLDER holds the client's SQLite files; DATABASE is a PostgreSQL database holding the client's
// schemas, on the server of the libpq environment. Prints Markdown table rows (see
// bench_timing.h). With --move-once typical|heavy it only makes one move and exits, for the
// peak memory that a parent process reads. With --lookups-only it times the lookups alone, for
// repeated runs of those rows without the minutes of the moves.
#include "bench_timing.h"
#include "child_process.h"
#include "login.h"
#include "postgres_engine.h"
#include "settings_pointer.h"
#include "sqlite_engine.h"
#include "timed_dialog.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

using Bench::BaselineEngine;

// The dialog's three lookups, each completed by the id.
const char *const lookupQueries[] = {
    "SELECT id AS it FROM t..Payroll WHERE id = ",
    "SELECT SalaryType AS it FROM t..Payroll WHERE id = ",
    "SELECT ActivitiesRef AS it FROM t..Payroll WHERE id = ",
};
using Bench::Medians;

// The settings a run moves: a typical and the heaviest source, and a target for both.
struct Moves
{
    Bench::SettingCount typical;
    Bench::SettingCount heavy;
    int target = 0;
    std::vector<int> describedIds; // every id above 500, for the lookups
};

Moves chooseMoves(std::vector<Bench::SettingCount> counts)
{
    Moves moves;
    std::sort(counts.begin(), counts.end(),
              [](const auto &a, const auto &b) { return a.payroll < b.payroll; });
    std::vector<Bench::SettingCount> above500;
    for (const auto &setting : counts) {
        if (setting.id > 500)
            above500.push_back(setting);
    }
    if (above500.size() < 3)
        throw std::runtime_error("the data has too few settings above 500");
    moves.heavy = above500.back();
    above500.pop_back();
    moves.typical = above500[above500.size() / 2];
    moves.target = above500.front().id;
    for (const auto &setting : above500)
        moves.describedIds.push_back(setting.id);
    std::sort(moves.describedIds.begin(), moves.describedIds.end());
    return moves;
}

class DatabaseBenchmark
{
public:
    DatabaseBenchmark(const KvorraLib::ComponentRegistry &components, BaselineEngine &engine,
                      int client, int year, const QString &journalFolder)
        : m_components(components), m_engine(engine), m_client(client), m_year(year),
          m_dialog(components, journalFolder)
    {
    }

    // One move by the program on a fresh copy; its milliseconds.
    double programMove(const Bench::SettingCount &from, int to)
    {
        m_engine.makeCopy();
        m_dialog.driver().connectTo(m_client, m_year);
        m_dialog.driver().describe(from.id, to);
        const double elapsed = m_dialog.timeTransfer();
        m_dialog.driver().disconnect();
        return elapsed;
    }

    // The same three statements on the C API, on a fresh copy, after the same two lookups the
    // program's session ran before its move: in one transaction, or where the program commits
    // the delete apart from the move, in two, with the same commits.
    double baselineMove(const Bench::SettingCount &from, int to)
    {
        m_engine.makeCopy();
        m_engine.open();
        for (int id : {from.id, to})
            m_engine.exec("SELECT id FROM " + m_engine.clientTable("Payroll") +
                          " WHERE id = " + std::to_string(id));
        const std::string move = " SET GridColRef=" + std::to_string(to) +
                                 " WHERE GridColRef=" + std::to_string(from.id);
        const Bench::Stopwatch stopwatch;
        m_engine.exec(m_engine.beginStatement());
        m_engine.exec("UPDATE " + m_engine.yearTable("TransPayroll") + move);
        m_engine.exec("UPDATE " + m_engine.yearTable("TransInvoice") + move);
        if (m_engine.deleteCommitsApart()) {
            m_engine.exec("COMMIT");
            m_engine.exec(m_engine.beginStatement());
        }
        m_engine.exec("DELETE FROM " + m_engine.clientTable("Payroll") +
                      " WHERE ID = " + std::to_string(from.id));
        m_engine.exec("COMMIT");
        const double elapsed = stopwatch.elapsedMilliseconds();
        m_engine.close();
        return elapsed;
    }

    void transfer(const char *size, const Bench::SettingCount &from, int to, int rounds)
    {
        const Medians medians = Bench::timeInterleaved(
            [&] { return std::vector<double>{programMove(from, to)}; },
            [&] { return std::vector<double>{baselineMove(from, to)}; }, rounds);
        Bench::printRow(m_engine.name() + ": transfer of a " + size + " setting (" +
                            std::to_string(from.payroll) + " payroll + " +
                            std::to_string(from.invoices) + " invoice rows, with the delete)",
                        medians, "ms", 1.10);
    }

    // Keystrokes that complete each of ids in turn, in blocks interleaved with the baseline's
    // lookups of the same ids, read as the program reads one typed id's lookups (as one group);
    // both connections stay open on one copy.
    void lookups(const std::string &what, const std::vector<int> &ids, int keystrokes,
                 double target)
    {
        m_engine.makeCopy();
        m_dialog.driver().connectTo(m_client, m_year);
        compareLookups(
            "lookup per keystroke, " + what, ids, keystrokes, target,
            [&](int id) { return m_dialog.timeKeystroke(id); },
            [&](int id) { m_engine.lookupGroup(id); });
        m_dialog.driver().disconnect();
    }

    // The three lookups of the same id through the database object alone, without the dialog:
    // what the login component and Qt SQL add, apart from the dialog's own work. Neither side
    // groups its statements.
    void databaseObjectLookups(int id, int keystrokes)
    {
        m_engine.makeCopy();
        std::unique_ptr<KvorraLib::Connection> connection;
        const auto component = m_components.create(QLatin1String(KvorraLib::kvorraClassId));
        if (!component->Loginn(m_client, QString(), QString(), connection, m_year))
            throw std::runtime_error("login refused: " + component->m_error().toStdString());
        KvorraLib::Database *database = connection->db();
        compareLookups(
            "the database object's GetSql alone, the same id again (no dialog)", {id}, keystrokes,
            0,
            [&](int lookedUp) {
                const QString idText = QString::number(lookedUp);
                const Bench::Stopwatch stopwatch;
                for (const char *query : lookupQueries) {
                    QString strSql = QString::fromLatin1(query) + idText;
                    database->GetSql(strSql, QStringLiteral("it"), QString());
                }
                return stopwatch.elapsedMicroseconds();
            },
            [&](int lookedUp) { m_engine.lookup(lookedUp); });
    }

private:
    void compareLookups(const std::string &what, const std::vector<int> &ids, int keystrokes,
                        double target, const std::function<double(int)> &programLookup,
                        const std::function<void(int)> &baselineLookup)
    {
        m_engine.open();
        m_engine.prepareLookups();
        constexpr int blocks = 10;
        const int perBlock = std::max(1, keystrokes / blocks);
        size_t programNext = 0;
        size_t baselineNext = 0;
        const Medians medians = Bench::timeInterleaved(
            [&] {
                std::vector<double> times;
                for (int stroke = 0; stroke < perBlock; ++stroke)
                    times.push_back(programLookup(ids[programNext++ % ids.size()]));
                return times;
            },
            [&] {
                std::vector<double> times;
                for (int stroke = 0; stroke < perBlock; ++stroke) {
                    const int id = ids[baselineNext++ % ids.size()];
                    const Bench::Stopwatch stopwatch;
                    baselineLookup(id);
                    times.push_back(stopwatch.elapsedMicroseconds());
                }
                return times;
            },
            blocks);
        m_engine.close();
        Bench::printRow(m_engine.name() + ": " + what, medians, "us", target);
    }

    const KvorraLib::ComponentRegistry &m_components;
    BaselineEngine &m_engine;
    int m_client;
    int m_year;
    Bench::TimedDialog m_dialog;
};

// Peak resident memory of a child that makes one move, median of a few runs.
double moveMemory(const std::vector<std::string> &command, const char *size)
{
    std::vector<double> peaks;
    for (int run = 0; run < 3; ++run) {
        std::vector<std::string> arguments = command;
        arguments.insert(arguments.end(), {"--move-once", size});
        const Bench::ChildRun child = Bench::runChild(arguments);
        if (child.exitCode != 0)
            throw std::runtime_error(std::string("the ") + size + " move failed");
        peaks.push_back(child.peakMebibytes);
    }
    return Bench::median(peaks);
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TivrakTransferGridCol"));
    QCommandLineParser parser;
    const QCommandLineOption client("client", "Client number.", "N");
    const QCommandLineOption year("year", "Year.", "Y");
    const QCommandLineOption sqlite("sqlite", "Folder of the client's SQLite files.", "FOLDER");
    const QCommandLineOption postgres("postgres", "PostgreSQL database of the client.", "NAME");
    const QCommandLineOption rounds("rounds", "Measured runs of each move.", "N", "5");
    const QCommandLineOption keystrokes("keystrokes", "Keystrokes per lookup figure.", "N", "2000");
    const QCommandLineOption moveOnce("move-once", "Make one move only: typical or heavy.", "SIZE");
    const QCommandLineOption lookupsOnly("lookups-only", "Time the lookups only.");
    parser.addOptions({client, year, sqlite, postgres, rounds, keystrokes, moveOnce, lookupsOnly});
    parser.process(application);

    const QTemporaryDir work;
    Bench::isolateSettings(work.filePath(QStringLiteral("settings")));
    KvorraLib::ComponentRegistry components;
    KvorraLib::registerKvorra(components);
    const int clientNumber = parser.value(client).toInt();
    const int yearNumber = parser.value(year).toInt();
    std::unique_ptr<BaselineEngine> engine;
    if (parser.isSet(sqlite))
        engine = std::make_unique<Bench::SqliteEngine>(parser.value(sqlite), work.path(),
                                                       clientNumber, yearNumber);
    else
        engine = std::make_unique<Bench::PostgresEngine>(parser.value(postgres), clientNumber,
                                                         yearNumber);
    try {
        const Moves moves = chooseMoves(engine->settingCounts());
        const QString journalFolder = work.filePath(QStringLiteral("journal"));
        QDir().mkpath(journalFolder);
        DatabaseBenchmark benchmark(components, *engine, clientNumber, yearNumber, journalFolder);
        if (parser.isSet(moveOnce)) {
            benchmark.programMove(parser.value(moveOnce) == QLatin1String("heavy") ? moves.heavy
                                                                                   : moves.typical,
                                  moves.target);
            engine->dropCopy();
            return 0;
        }
        const int roundCount = parser.value(rounds).toInt();
        if (!parser.isSet(lookupsOnly)) {
            benchmark.transfer("typical", moves.typical, moves.target, roundCount);
            benchmark.transfer("heavy", moves.heavy, moves.target, roundCount);
        }
        const int strokes = parser.value(keystrokes).toInt();
        benchmark.lookups("the same described id again", {moves.typical.id}, strokes, 1.5);
        benchmark.lookups("a described id new to the connection each time", moves.describedIds,
                          strokes, 0);
        benchmark.databaseObjectLookups(moves.typical.id, strokes);
        if (parser.isSet(lookupsOnly)) {
            engine->dropCopy();
            return 0;
        }

        std::vector<std::string> command;
        for (const QString &argument : QCoreApplication::arguments())
            command.push_back(argument.toStdString());
        command.front() = QCoreApplication::applicationFilePath().toStdString();
        Bench::printRow(
            engine->name() + ": program's peak memory, heavy move (baseline: typical move)",
            {moveMemory(command, "heavy"), moveMemory(command, "typical")}, "MiB", 1.10);
        engine->dropCopy();
    } catch (const std::exception &failure) {
        std::fprintf(stderr, "bench_database: %s\n", failure.what());
        engine->dropCopy();
        return 1;
    }
    return 0;
}
