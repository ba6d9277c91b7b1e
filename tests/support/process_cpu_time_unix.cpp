/*
 * Reads the process's CPU-time clock and converts it to milliseconds.
 */
#include "process_cpu_time.h"

#include <ctime>

double ProcessCpuMilliseconds()
{
    // Zeroed first, so a failing clock_gettime yields 0.
    timespec used = {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
    // For example, 2 s and 500000 ns give 2000.5 ms.
    return 1000.0 * double(used.tv_sec) + double(used.tv_nsec) / 1e6;
}
