// Runs a program as a child process and measures what only its parent can see: how long it took
// to report that it is ready, and its peak resident memory.
#pragma once

#include <string>
#include <vector>

namespace Bench {

struct ChildRun
{
    int exitCode = -1;
    // From just before the child was started to the first line it wrote on its standard
    // output; 0 when it wrote none.
    double readyMilliseconds = 0;
    // Peak resident memory of the child (getrusage's ru_maxrss).
    double peakMebibytes = 0;
    // Everything it wrote on its standard output.
    std::string output;
};

// Runs command (the program's path first), inheriting the environment and standard error.
ChildRun runChild(const std::vector<std::string> &command);

} // namespace Bench
