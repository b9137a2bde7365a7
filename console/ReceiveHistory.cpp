#include "console/ReceiveHistory.h"

#include "console/ReceiveLimit.h"

#include <algorithm>

namespace console {
namespace {

qsizetype lineBreaks(QByteArrayView bytes)
{
    return std::count(bytes.begin(), bytes.end(), '\n');
}

} // namespace

void ReceiveHistory::appended(QByteArrayView bytes)
{
    m_lines += lineBreaks(bytes);
}

qsizetype ReceiveHistory::cutFor(QByteArrayView held, const base::TextCodec &codec)
{
    if (held.size() <= kSmallestReceiveLimit || heldMemory(held.size(), m_lines) <= budget())
        return 0;
    if (m_budget == 0) {
        // Measured once the window runs, when what the program itself needs of
        // the address space is mapped.
        const qint64 budget = receiveBudgetBytes();
        m_budget = budget - inboxShareOf(budget);
        if (heldMemory(held.size(), m_lines) <= m_budget)
            return 0;
    }
    // The count as held: edits in the view may have changed it.
    m_lines = lineBreaks(held);
    const qint64 excess = heldMemory(held.size(), m_lines) - m_budget / 4 * 3;
    if (excess <= 0)
        return 0;

    // Whole lines go while they free less than the excess; in the line that
    // frees the rest the cut falls after its line break where that is near,
    // else on a character boundary.
    const qsizetype near = std::max<qsizetype>(m_budget / kMemoryPerHeldByte / 8, 1);
    qint64 freed = 0;
    qsizetype at = 0;
    qsizetype cut = 0;
    while (at < held.size()) {
        const qsizetype lineBreak = held.indexOf('\n', at);
        const qsizetype end = lineBreak < 0 ? held.size() : lineBreak + 1;
        const qint64 whole = heldMemory(end - at, lineBreak < 0 ? 0 : 1);
        if (freed + whole < excess) {
            freed += whole;
            at = end;
            continue;
        }
        const qsizetype needed = at + (excess - freed + kMemoryPerHeldByte - 1) / kMemoryPerHeldByte;
        cut = lineBreak >= 0 && end - needed < near ? end
                                                    : codec.completePrefix(held.first(std::min(needed, held.size())));
        break;
    }
    if (cut == 0)
        cut = at;
    m_lines -= lineBreaks(held.first(cut));
    m_dropped += cut - std::min(cut, m_notice);
    m_notice = 0;
    return cut;
}

void ReceiveHistory::headedBy(qsizetype noticeBytes)
{
    m_notice = noticeBytes;
    m_lines += 1;
}

void ReceiveHistory::cleared()
{
    m_lines = 0;
    m_dropped = 0;
    m_notice = 0;
}

} // namespace console
