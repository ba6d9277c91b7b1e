// The harness shared by the benchmarks: program and baseline are timed in alternating rounds, so
// that whatever else the machine does hits both, and each figure is the median of its rounds.
// Every figure is printed as a Markdown table row with its ratio to the baseline.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace Bench {

class Stopwatch
{
public:
    double elapsedMilliseconds() const;
    double elapsedMicroseconds() const { return elapsedMilliseconds() * 1000; }

private:
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
};

double median(std::vector<double> values);

// One measurement: the program's median and the baseline's, in the same unit.
struct Medians
{
    double program = 0;
    double baseline = 0;
};

// Runs `rounds` rounds of each, program first in even rounds and baseline first in odd ones.
// Each call gives the time it measured; a call may give several times (e.g. one per keystroke).
Medians timeInterleaved(const std::function<std::vector<double>()> &programRound,
                        const std::function<std::vector<double>()> &baselineRound, int rounds);

// One row of the results table (| Measurement | Program | Baseline | Ratio | Target |): what was
// measured, both medians with their unit, the ratio and its target (0 for a figure without one).
void printRow(const std::string &what, const Medians &medians, const char *unit, double target);

} // namespace Bench
