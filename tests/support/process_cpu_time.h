// The processor time this process has used, for the tests that check a wait sleeps.
#pragma once

// User and system time of every thread of the process, in milliseconds.
double ProcessCpuMilliseconds();
