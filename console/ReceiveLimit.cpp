/*
 * Works out how much memory received text may take: receiveBudgetBytes reads the user's figure
 * from the environment, systemReceiveBudget adds the machine's, and receiveBudgetFor weighs them
 * into one number.
 */
#include "console/ReceiveLimit.h"

#include "serial/PortReader.h"

#include <algorithm>

namespace console {

qint64 receiveBudgetFor(quint64 physicalMemory, quint64 processLimit, quint64 processUsage, quint64 configuredBudget)
{
    quint64 budget = configuredBudget > 0 ? configuredBudget
        : physicalMemory > 0              ? physicalMemory / 4
                                          : quint64(1) << 30;
    if (processLimit != kUnlimitedMemory && processLimit > 0) {
        // Half of what is left under the limit: the program needs the rest.
        const quint64 left = processLimit > processUsage ? processLimit - processUsage : 0;
        // A configured budget is capped here too: with a limit of 1 GiB and 200 MiB in use, 824
        // MiB are left and the budget is at most 412 MiB.
        budget = std::min(budget, left / 2);
    }
    budget = std::min<quint64>(budget, quint64(std::numeric_limits<qsizetype>::max() / 2));
    // The floor, 64 KiB at 6 bytes each or 393216 bytes, holds even where the limit leaves
    // nothing.
    return std::max(static_cast<qint64>(budget), heldMemory(kSmallestReceiveLimit, 0));
}

qint64 inboxShareOf(qint64 budget)
{
    return std::clamp<qint64>(budget / 8, 256 * 1024, serial::kMaxInboxBytes);
}

qint64 receiveBudgetBytes()
{
    bool configured = false;
    const qint64 megabytes = qEnvironmentVariableIntValue("KELVARO_RECEIVE_LIMIT_MB", &configured);
    // An unset, unreadable, zero or negative value is passed on as 0, no configured budget.
    return systemReceiveBudget(configured && megabytes > 0 ? quint64(megabytes) * 1024 * 1024 : 0);
}

} // namespace console
