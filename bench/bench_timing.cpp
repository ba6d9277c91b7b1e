/*
 * Implements the timing harness: a stopwatch over the steady clock, a median, the
 * alternating-round timer and the table-row printer. timeInterleaved gathers every time the two
 * round callbacks return into one list per side, reduces each list to its median, and printRow
 * then compares the two medians as a ratio against an optional target.
 */
#include "bench_timing.h"

#include <algorithm>
#include <cstdio>

namespace Bench {

double Stopwatch::elapsedMilliseconds() const
{
    // The steady clock never jumps with wall-clock changes; m_start is taken when the Stopwatch is
    // constructed.
    const std::chrono::duration<double, std::milli> elapsed =
        std::chrono::steady_clock::now() - m_start;
    return elapsed.count();
}

// Takes the values by value, so sorting leaves the caller's vector alone; for example {3, 1, 2}
// gives 2 and {4, 1, 3, 2} gives (2 + 3) / 2 = 2.5, and an empty list gives 0.
double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

Medians timeInterleaved(const std::function<std::vector<double>()> &programRound,
                        const std::function<std::vector<double>()> &baselineRound, int rounds)
{
    std::vector<double> program;
    std::vector<double> baseline;
    const auto append = [](std::vector<double> &to, const std::vector<double> &times) {
        to.insert(to.end(), times.begin(), times.end());
    };
    // Round 0 runs program then baseline, round 1 baseline then program, and so on, so with an
    // even count each side runs first equally often.
    for (int round = 0; round < rounds; ++round) {
        if (round % 2 == 0) {
            append(program, programRound());
            append(baseline, baselineRound());
        } else {
            append(baseline, baselineRound());
            append(program, programRound());
        }
    }
    return {median(program), median(baseline)};
}

void printRow(const std::string &what, const Medians &medians, const char *unit, double target)
{
    // A zero baseline yields ratio 0 rather than a division by zero; for example 120 against 100
    // gives 1.20, which meets a target of 1.2.
    const double ratio = medians.baseline > 0 ? medians.program / medians.baseline : 0;
    char verdict[48] = "(no target)";
    if (target > 0)
        std::snprintf(verdict, sizeof verdict, "<= %.2f %s", target,
                      ratio <= target ? "met" : "**ABOVE**");
    std::printf("| %s | %.3f %s | %.3f %s | %.2f | %s |\n", what.c_str(), medians.program, unit,
                medians.baseline, unit, ratio, verdict);
    // Flushed per row, so finished rows reach a pipe even if a later measurement throws.
    std::fflush(stdout);
}

} // namespace Bench
