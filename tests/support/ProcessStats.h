// What this process uses, for the tests that must show that nothing spins and
// the benchmarks that report costs.
#pragma once

#include <QtGlobal>

namespace testing {

// User and system CPU time of this process (not its children), in seconds.
double processCpuSeconds();
// Resident memory of this process, in bytes.
qint64 residentBytes();
// A figure of /proc/self/status in bytes ("VmHWM": the peak resident memory); -1 when it has none.
qint64 statusBytes(const char *field);

} // namespace testing
