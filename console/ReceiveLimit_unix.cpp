/*
 * Gathers what receiveBudgetFor needs on Unix: the physical memory, the soft limits on address
 * space and data segment, and what the process uses of both now. The budget is worked out once
 * against each limit, and the smaller result counts, since running into either one makes
 * allocations fail.
 */
#include "console/ReceiveLimit.h"

#include <QFile>

#include <algorithm>
#include <sys/resource.h>
#include <unistd.h>

namespace console {
namespace {

quint64 physicalMemory()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    return pages > 0 && pageSize > 0 ? quint64(pages) * quint64(pageSize) : 0;
}

quint64 softLimit(int resource)
{
    rlimit limit{};
    // A failed query counts as no limit, like RLIM_INFINITY, so it cannot shrink the budget.
    if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return kUnlimitedMemory;
    return limit.rlim_cur;
}

// The process's address space and data segment now, from /proc/self/statm
// (in pages: size, resident, shared, text, lib, data, dirty).
void currentUsage(quint64 *addressSpace, quint64 *data)
{
    *addressSpace = *data = 0;
    QFile statm(QStringLiteral("/proc/self/statm"));
    // Where this cannot be opened both usages stay 0, and the budget may reach half of the whole
    // limit.
    if (!statm.open(QIODevice::ReadOnly))
        return;
    const QList<QByteArray> fields = statm.readAll().simplified().split(' ');
    const quint64 pageSize = quint64(sysconf(_SC_PAGESIZE));
    // The data figure is at index 5, so a shorter line leaves both usages at 0.
    if (fields.size() >= 6) {
        *addressSpace = fields[0].toULongLong() * pageSize;
        *data = fields[5].toULongLong() * pageSize;
    }
}

} // namespace

qint64 systemReceiveBudget(quint64 configuredBudget)
{
    quint64 addressSpace = 0;
    quint64 data = 0;
    currentUsage(&addressSpace, &data);
    const qint64 byAddressSpace =
        receiveBudgetFor(physicalMemory(), softLimit(RLIMIT_AS), addressSpace, configuredBudget);
    const qint64 byData = receiveBudgetFor(physicalMemory(), softLimit(RLIMIT_DATA), data, configuredBudget);
    return std::min(byAddressSpace, byData);
}

} // namespace console
