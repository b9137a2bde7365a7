/*
 * Keeps line starts in ascending order, stored less a running shift, so replacing the front
 * changes one number instead of every entry and lookups can search by halves.
 */
#include "console/ArrivalTimes.h"

#include <QDateTime>

#include <algorithm>

namespace console {

bool ArrivalTimes::beginsLine(QStringView text, qsizetype position)
{
    // Needs position < text.size() after a CR. In "a\r\nb" lines begin at 0 and 3, not at 2.
    return position == 0 || text[position - 1] == u'\n' || (text[position - 1] == u'\r' && text[position] != u'\n');
}

void ArrivalTimes::arrived(QStringView text, qint64 msecs)
{
    for (qsizetype position = m_scanned; position < text.size(); ++position) {
        // Skipping starts not beyond the last one keeps the order strict, as lower_bound needs.
        if (beginsLine(text, position) && (m_lines.empty() || m_lines.back().start + m_shift < position))
            m_lines.push_back({position - m_shift, msecs});
    }
    m_scanned = text.size();
}

void ArrivalTimes::frontReplaced(qsizetype removed, qsizetype inserted)
{
    // Compares in old positions, so it must run before m_shift changes.
    while (!m_lines.empty() && m_lines.front().start + m_shift < removed)
        m_lines.pop_front();
    m_shift += inserted - removed;
    // Removing 100 and inserting 20 moves a scan position of 200 to 120, never into the inserted
    // text.
    m_scanned = std::max(inserted, m_scanned + inserted - removed);
}

void ArrivalTimes::reset(qsizetype size)
{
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
