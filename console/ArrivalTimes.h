// When each line of the receive text began to arrive: the time of its first
// character, kept for the lines that begin in what arrives while the times
// are shown, 16 bytes a line, and dropped with the text that the receive
// limit drops. The text itself is not touched.
#pragma once

#include "serial/Arrivals.h"

#include <QList>
#include <QString>

#include <deque>

namespace console {

class ArrivalTimes {
public:
    // Bytes were received, at the times arrivals gives: the lines that begin
    // in them take those times when their text comes (arrived()). Looked at
    // only where times are kept; else only the last byte is noted.
    void received(QByteArrayView bytes, const serial::Arrivals &arrivals, bool keepTimes);
    // The text grew: the lines that begin in what came since the last call
    // arrived when received() said, or else at msecs (since the epoch).
    void arrived(QStringView text, qint64 msecs);
    // The first removed characters were replaced by inserted others.
    void frontReplaced(qsizetype removed, qsizetype inserted);
    // The text was set anew, size characters long: its lines have no times.
    void reset(qsizetype size);

    // The time of the line that begins at position; -1 when it has none.
    qint64 timeOfLineAt(qsizetype position) const;
    qsizetype lines() const { return static_cast<qsizetype>(m_lines.size()); }
    // Whether a line of text begins at position: at the start, after LF, and
    // after a CR that no LF follows (where the view breaks its lines too).
    static bool beginsLine(QStringView text, qsizetype position);
    // The local time of day, as the gutter shows it: "HH:MM:SS.mmm".
    static QString format(qint64 msecs);

private:
    struct Line {
        qsizetype start; // in the text, less m_shift
        qint64 msecs;
    };
    std::deque<Line> m_lines;
    qsizetype m_shift = 0; // what the front replacements moved the text by
    qsizetype m_scanned = 0; // where the next look for line starts begins (a text position)
    // The times of the lines that begin in what was received and is not yet
    // in the text, and the last byte received (NUL, which the text leaves
    // out, aside), which decides whether a line begins at the next one.
    QList<qint64> m_pending;
    char m_lastReceived = '\n';
};

} // namespace console
