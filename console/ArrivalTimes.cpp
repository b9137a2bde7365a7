/*
 * Pairs line starts in a growing text with arrival times. received() looks at the raw bytes and
 * queues a time for the lines that begin in them; arrived() then finds the same starts in the text
 * and takes the queued times in order, so it has to follow the received() calls for that text.
 * Positions are stored less m_shift, so replacing the front of the text adjusts one number instead
 * of the remaining entries.
 */
#include "console/ArrivalTimes.h"

#include <QDateTime>

#include <algorithm>

namespace console {

bool ArrivalTimes::beginsLine(QStringView text, qsizetype position)
{
    return position == 0 || text[position - 1] == u'\n' || (text[position - 1] == u'\r' && text[position] != u'\n');
}

void ArrivalTimes::received(QByteArrayView bytes, const serial::Arrivals &arrivals, bool keepTimes)
{
    if (!keepTimes) {
        m_pending.clear();
        for (qsizetype at = bytes.size() - 1; at >= 0; --at) {
            if (bytes[at] != '\0') {
                m_lastReceived = bytes[at];
                break;
            }
        }
        return;
    }
    // The rule of beginsLine(), on the bytes: after LF, and after a CR that no LF follows.
    for (qsizetype at = 0; at < bytes.size(); ++at) {
        const char c = bytes[at];
        if (c == '\0')
            continue;
        if (m_lastReceived == '\n' || (m_lastReceived == '\r' && c != '\n'))
            m_pending.append(serial::arrivalOf(arrivals, at));
        m_lastReceived = c;
    }
}

void ArrivalTimes::arrived(QStringView text, qint64 msecs)
{
    qsizetype next = 0;
    for (qsizetype position = m_scanned; position < text.size(); ++position) {
        // Entries stay in ascending order, which timeOfLineAt needs for its binary search; a start
        // at or before the last one is skipped.
        if (beginsLine(text, position) && (m_lines.empty() || m_lines.back().start + m_shift < position)) {
            // With the queue used up, or a queued time below zero, the line takes msecs.
            const qint64 at = next < m_pending.size() ? m_pending[next++] : -1;
            m_lines.push_back({position - m_shift, at >= 0 ? at : msecs});
        }
    }
    m_pending.clear();
    m_scanned = text.size();
}

void ArrivalTimes::frontReplaced(qsizetype removed, qsizetype inserted)
{
    while (!m_lines.empty() && m_lines.front().start + m_shift < removed)
        m_lines.pop_front();
    m_shift += inserted - removed;
    // If 300 characters become 20, a scan position of 1000 moves to 720; it never falls inside the
    // inserted text, whose lines get no times.
    m_scanned = std::max(inserted, m_scanned + inserted - removed);
}

void ArrivalTimes::reset(qsizetype size)
{
    m_pending.clear();
    if (size == 0)
        m_lastReceived = '\n'; // the next byte begins the text's first line
    m_lines.clear();
    m_shift = 0;
    m_scanned = size;
}

qint64 ArrivalTimes::timeOfLineAt(qsizetype position) const
{
    const qsizetype stored = position - m_shift;
    const auto line = std::lower_bound(m_lines.begin(), m_lines.end(), stored,
                                       [](const Line &l, qsizetype start) { return l.start < start; });
    return line != m_lines.end() && line->start == stored ? line->msecs : -1;
}

QString ArrivalTimes::format(qint64 msecs)
{
    return QDateTime::fromMSecsSinceEpoch(msecs).toString(QStringLiteral("HH:mm:ss.zzz"));
}

} // namespace console
