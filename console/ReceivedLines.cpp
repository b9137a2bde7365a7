/*
 * Cuts the received byte stream into lines, one byte at a time. What is unfinished when a read
 * ends stays in the members, so a line, or a CR LF pair, may be spread over several calls of
 * take().
 */
#include "console/ReceivedLines.h"

namespace console {

ReceivedLines::ReceivedLines(ReceiveLog &log, QObject *parent)
    : QObject(parent)
{
    connect(&log, &ReceiveLog::received, this, &ReceivedLines::take);
}

void ReceivedLines::take(QByteArrayView bytes, const serial::Arrivals &arrivals)
{
    for (qsizetype at = 0; at < bytes.size(); ++at) {
        const char c = bytes[at];
        // For "OK\r\n" the line goes out at the CR, and this LF is swallowed instead of giving an
        // empty line.
        if (c == '\n' && m_afterCr) {
            m_afterCr = false; // the LF of CR LF
            continue;
        }
        m_afterCr = c == '\r';
        if (c == '\r' || c == '\n') {
            // The state is emptied before the signal, so a slot that calls restart() or take()
            // finds a fresh line.
            const QByteArray text = std::exchange(m_pending, QByteArray());
            emit line(text, std::exchange(m_cut, false), arrivals.isEmpty() ? 0 : serial::arrivalOf(arrivals, at));
            continue;
        }
        if (c == '\0')
            continue;
        // Byte 4097 and those after it are dropped and set the mark; the line still goes out at
        // its line end.
        if (m_pending.size() < kMostBytes)
            m_pending.append(c);
        else
            m_cut = true;
    }
}

void ReceivedLines::restart()
{
    m_pending.clear();
    m_cut = false;
    m_afterCr = false;
}

} // namespace console
