#include "process_cpu_time.h"

#include <windows.h>

namespace {

// FILETIME counts in units of 100 ns.
double Milliseconds(const FILETIME &time)
{
    const ULONGLONG units = (ULONGLONG(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    return double(units) / 10'000.0;
}

} // namespace

// Not std::clock: Windows' C library counts wall time there.
double ProcessCpuMilliseconds()
{
    FILETIME created, exited, kernel, user;
    if (!::GetProcessTimes(::GetCurrentProcess(), &created, &exited, &kernel, &user))
        return 0;
    return Milliseconds(kernel) + Milliseconds(user);
}
