/*
 * Keeps byte counts with arrival times in a queue that shrinks as bytes are taken, and finds one
 * byte's time in what a take returned.
 */
#include "serial/Arrivals.h"

#include <algorithm>

namespace serial {

void ArrivalStamps::arrived(qsizetype count, qint64 msecs)
{
    if (count <= 0)
        return;
    // Reads within one millisecond are one arrival: a fast stream keeps few stamps.
    if (!m_reads.empty() && m_reads.back().msecs == msecs)
        m_reads.back().left += count;
    else
        m_reads.push_back({count, msecs});
}

Arrivals ArrivalStamps::take(qsizetype count)
{
    Arrivals taken;
    qsizetype offset = 0;
    while (offset < count && !m_reads.empty()) {
        Read &read = m_reads.front();
        taken.append({offset, read.msecs});
        // A take can end inside a read: of reads of 10 and 5 bytes, taking 12 leaves 3, stamped
        // from offset 0 next time.
        const qsizetype part = std::min(read.left, count - offset);
        offset += part;
        read.left -= part;
        if (read.left == 0)
            m_reads.pop_front();
    }
    return taken;
}

void ArrivalStamps::clear()
{
    m_reads.clear();
}

qint64 arrivalOf(const Arrivals &arrivals, qsizetype offset)
{
    if (arrivals.isEmpty())
        return -1;
    // The last stamp not beyond offset covers the byte: with offsets 0 and 10, byte 9 gets the
    // first time.
    const auto after = std::upper_bound(arrivals.begin(), arrivals.end(), offset,
                                        [](qsizetype at, const Arrival &arrival) { return at < arrival.offset; });
    return after == arrivals.begin() ? arrivals.front().msecs : std::prev(after)->msecs;
}

} // namespace serial
