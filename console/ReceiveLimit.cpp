/*
 * Works out how many bytes of memory the received text may take. receiveBudgetBytes gathers the
 * figures from the system and the environment; receiveBudgetFor turns them into a budget by
 * arithmetic alone. Outside Windows that is done twice, against the limit on the address space and
 * the one on the data segment, and the smaller result counts.
 */
#include "console/ReceiveLimit.h"

#include <QFile>

#include <algorithm>
#include <limits>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace console {
namespace {

constexpr quint64 kUnlimited = std::numeric_limits<quint64>::max();

quint64 physicalMemory()
{
#ifdef Q_OS_WIN
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    return GlobalMemoryStatusEx(&status) ? status.ullTotalPhys : 0;
#else
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    return pages > 0 && pageSize > 0 ? quint64(pages) * quint64(pageSize) : 0;
#endif
}

#ifndef Q_OS_WIN
quint64 softLimit(int resource)
{
    rlimit limit{};
    if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return kUnlimited;
    return limit.rlim_cur;
}

// The process's address space and data segment now, from /proc/self/statm
// (in pages: size, resident, shared, text, lib, data, dirty).
void currentUsage(quint64 *addressSpace, quint64 *data)
{
    *addressSpace = *data = 0;
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return;
    const QList<QByteArray> fields = statm.readAll().simplified().split(' ');
    const quint64 pageSize = quint64(sysconf(_SC_PAGESIZE));
    // When statm cannot be read or is too short both figures stay 0, and the whole limit then
    // counts as free.
    if (fields.size() >= 6) {
        *addressSpace = fields[0].toULongLong() * pageSize;
        *data = fields[5].toULongLong() * pageSize;
    }
}
#endif

} // namespace

// Example: 8 GiB of memory, nothing configured, a limit of 2 GiB with 512 MiB in use. A quarter of
// the memory is 2 GiB, half of the 1.5 GiB left is 768 MiB, so 768 MiB comes out.
qint64 receiveBudgetFor(quint64 physicalMemory, quint64 processLimit, quint64 processUsage, quint64 configuredBudget)
{
    quint64 budget = configuredBudget > 0 ? configuredBudget
        : physicalMemory > 0              ? physicalMemory / 4
                                          : quint64(1) << 30;
    if (processLimit != kUnlimited && processLimit > 0) {
        // Half of what is left under the limit: the program needs the rest.
        const quint64 left = processLimit > processUsage ? processLimit - processUsage : 0;
        budget = std::min(budget, left / 2);
    }
    budget = std::min<quint64>(budget, quint64(std::numeric_limits<qsizetype>::max() / 2));
    // The floor is 65536 * 6 = 393216 bytes, even where the process is already past its limit and
    // nothing is left.
    return std::max(static_cast<qint64>(budget), heldMemory(kSmallestReceiveLimit, 0));
}

qint64 receiveBudgetBytes()
{
    bool configured = false;
    const qint64 megabytes = qEnvironmentVariableIntValue("KELVARO_RECEIVE_LIMIT_MB", &configured);
    // Unset, not a number, zero or negative all become 0, which receiveBudgetFor takes as not
    // configured.
    const quint64 budget = configured && megabytes > 0 ? quint64(megabytes) * 1024 * 1024 : 0;
#ifdef Q_OS_WIN
    return receiveBudgetFor(physicalMemory(), kUnlimited, 0, budget);
#else
    quint64 addressSpace = 0;
    quint64 data = 0;
    currentUsage(&addressSpace, &data);
    const qint64 byAddressSpace = receiveBudgetFor(physicalMemory(), softLimit(RLIMIT_AS), addressSpace, budget);
    const qint64 byData = receiveBudgetFor(physicalMemory(), softLimit(RLIMIT_DATA), data, budget);
    return std::min(byAddressSpace, byData);
#endif
}

} // namespace console
