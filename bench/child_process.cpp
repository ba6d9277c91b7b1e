/*
 * Runs a command as a forked child whose standard output goes into a pipe. The parent reads that
 * pipe until end of file, timestamps the first chunk holding a newline, then reaps the child with
 * wait4 for its exit status and resource usage. The stopwatch starts before fork, so ready times
 * include process creation.
 */
#include "child_process.h"

#include "bench_timing.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <stdexcept>

namespace Bench {

namespace {

// Runs only in the child: the pipe's write end becomes standard output and command becomes a
// null-terminated argument list. execv does not search PATH, so the first element must be a path;
// if exec fails the error goes to standard error and _exit(127) leaves without running the
// parent's exit handlers.
[[noreturn]] void execute(const std::vector<std::string> &command, int outputFd)
{
    dup2(outputFd, STDOUT_FILENO);
    std::vector<char *> arguments;
    for (const std::string &argument : command)
        arguments.push_back(const_cast<char *>(argument.c_str()));
    arguments.push_back(nullptr);
    execv(arguments[0], arguments.data());
    std::perror(arguments[0]);
    _exit(127);
}

} // namespace

ChildRun runChild(const std::vector<std::string> &command)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        throw std::runtime_error("pipe failed");
    const Stopwatch stopwatch;
    const pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        close(pipeFds[0]);
        execute(command, pipeFds[1]);
    }
    // The parent must drop its own write end, or read would never return 0 and the loop would wait
    // forever after the child ends.
    close(pipeFds[1]);

    ChildRun run;
    char buffer[4096];
    // Reads until end of file; an interrupted read is retried, any other error stops reading.
    for (ssize_t got; (got = read(pipeFds[0], buffer, sizeof buffer)) != 0;) {
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            break;
        // Only the first chunk containing a newline sets the ready time; once it is non-zero later
        // chunks leave it unchanged.
        const bool firstLineEnds =
            run.readyMilliseconds == 0 && std::string(buffer, got).find('\n') != std::string::npos;
        if (firstLineEnds)
            run.readyMilliseconds = stopwatch.elapsedMilliseconds();
        run.output.append(buffer, got);
    }
    close(pipeFds[0]);

    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    // A child killed by a signal reports exit code -1.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // ru_maxrss is in kibibytes on Linux, so for example 51200 becomes 50.0 MiB.
    run.peakMebibytes = usage.ru_maxrss / 1024.0;
    return run;
}

} // namespace Bench
