// Start-up time (process start to the dialog's first paint) and peak resident memory of the
// program against a minimal Qt Widgets program showing one empty dialog of the same size, both
// run as child processes in alternating rounds. Run: bench_startup [--rounds N]
#include "bench_timing.h"
#include "child_process.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace {

// The "shown WxH" report's size as the two arguments of the empty dialog.
std::vector<std::string> sizeArguments(const std::string &output)
{
    // sscanf must fill both numbers or the report is refused; for example "shown 640x480" gives
    // the arguments "640" and "480" for the empty dialog.
    int width = 0;
    int height = 0;
    if (std::sscanf(output.c_str(), "shown %dx%d", &width, &height) != 2)
        throw std::runtime_error("the dialog reported no size: " + output);
    return {std::to_string(width), std::to_string(height)};
}

// A run counts only when the child exits with 0 and wrote at least one line, since a
// readyMilliseconds of 0 means no line ever arrived.
Bench::ChildRun runShowing(const std::vector<std::string> &command)
{
    Bench::ChildRun run = Bench::runChild(command);
    if (run.exitCode != 0 || run.readyMilliseconds == 0)
        throw std::runtime_error(command.front() + " did not show its dialog");
    return run;
}

} // namespace

int main(int argc, char *argv[])
{
    // Only the exact form "--rounds N" is read; otherwise 11 rounds. A non-number gives 0 rounds,
    // so no child is timed and every median and ratio printed is 0.
    const int rounds = argc == 3 && std::strcmp(argv[1], "--rounds") == 0 ? std::atoi(argv[2]) : 11;
    // The child programs are looked for beside the running benchmark's own executable, which
    // /proc/self/exe names.
    const std::filesystem::path folder = std::filesystem::canonical("/proc/self/exe").parent_path();
    const std::vector<std::string> program = {(folder / "startup_dialog").string()};
    std::vector<std::string> minimal = {(folder / "startup_empty_dialog").string()};
    try {
        // One untimed run of the program learns its dialog's size, so that the empty dialog is
        // shown at the same size; it also fails early if the program cannot show its dialog.
        const std::vector<std::string> size = sizeArguments(runShowing(program).output);
        minimal.insert(minimal.end(), size.begin(), size.end());
        // The labelled variant is the sized empty dialog plus a third argument, run once untimed
        // so that a failure shows before any timing starts.
        std::vector<std::string> withText = minimal;
        withText.push_back("Klientnr");
        runShowing(withText);

        std::vector<double> programMemory;
        std::vector<double> minimalMemory;
        std::vector<double> withTextMemory;
        // Each timed run also appends its peak memory to the given vector as a side effect, and
        // returns its ready time as the one-element list that timeInterleaved expects.
        const auto timed = [](const std::vector<std::string> &command,
                              std::vector<double> &memory) {
            const Bench::ChildRun run = runShowing(command);
            memory.push_back(run.peakMebibytes);
            return std::vector<double>{run.readyMilliseconds};
        };
        // The program runs in both comparisons, so programMemory ends with twice as many samples
        // as either baseline; its memory median covers both.
        const Bench::Medians time =
            Bench::timeInterleaved([&] { return timed(program, programMemory); },
                                   [&] { return timed(minimal, minimalMemory); }, rounds);
        const Bench::Medians timeWithText =
            Bench::timeInterleaved([&] { return timed(program, programMemory); },
                                   [&] { return timed(withText, withTextMemory); }, rounds);
        const std::string dialogSize = size[0] + "x" + size[1];
        // Target 1.2: the program's median start-up may be at most 1.2 times the empty dialog's;
        // the labelled comparison is printed with no target.
        Bench::printRow("Start-up to the dialog shown, vs an empty QDialog " + dialogSize, time,
                        "ms", 1.2);
        Bench::printRow("Peak resident memory at start-up, vs the same empty QDialog",
                        {Bench::median(programMemory), Bench::median(minimalMemory)}, "MiB", 1.2);
        Bench::printRow("Start-up to the dialog shown, vs a QDialog " + dialogSize +
                            " with one label",
                        timeWithText, "ms", 0);
    } catch (const std::exception &failure) {
        // Any failure, from a child or from parsing, ends the benchmark with exit code 1 after
        // naming it on standard error.
        std::fprintf(stderr, "bench_startup: %s\n", failure.what());
        return 1;
    }
    return 0;
}
