/*
 * Passes on the physical memory alone, with no process limit; if the query fails, receiveBudgetFor
 * gets 0 for unknown.
 */
#include "console/ReceiveLimit.h"

#include <windows.h>

namespace console {

qint64 systemReceiveBudget(quint64 configuredBudget)
{
    MEMORYSTATUSEX status{};
    // The call fails unless the structure's size is set first.
    status.dwLength = sizeof status;
    const quint64 physical = GlobalMemoryStatusEx(&status) ? status.ullTotalPhys : 0;
    return receiveBudgetFor(physical, kUnlimitedMemory, 0, configuredBudget);
}

} // namespace console
