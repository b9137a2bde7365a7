/*
 * Cuts a capture into pieces with a time each and feeds them to a write function from a short
 * timer. The rate, asked once at the start, chooses the mode: above zero the clock sets how many
 * bytes are due, and at zero each piece waits for its recorded time. The place in the recording is
 * a piece and an offset into it, so a piece may go out over several ticks. The end stops the timer
 * and emits finished().
 */
#include "tools/sim/Replay.h"

#include <QDateTime>
#include <QRegularExpression>

#include <cmath>
#include <termios.h>

namespace sim {
namespace {

// How often the line is fed; each time with what the clock says is due.
constexpr int kTickMs = 5;
// "[2026-12-24 03:00:01.234] ", as the console's capture writes it.
constexpr qsizetype kStampSize = 26;

std::optional<qint64> stampAt(const QByteArray &capture, qsizetype at)
{
    // The length is tested first, so the at() calls stay inside the capture. The stamp is a
    // bracket, 23 characters of time, a bracket and a space.
    if (capture.size() - at < kStampSize || capture.at(at) != '[' || capture.at(at + kStampSize - 2) != ']'
        || capture.at(at + kStampSize - 1) != ' ')
        return std::nullopt;
    const QDateTime time = QDateTime::fromString(QString::fromLatin1(capture.mid(at + 1, kStampSize - 3)),
                                                 QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    // Text in brackets that is no real time, such as month 13, is left in place as part of the
    // line.
    if (!time.isValid())
        return std::nullopt;
    return time.toMSecsSinceEpoch();
}

} // namespace

qint64 Recording::size() const
{
    qint64 total = 0;
    for (const Piece &piece : pieces)
        total += piece.bytes.size();
    return total;
}

std::optional<Recording> readRecording(const QByteArray &capture, bool withTimes, QString *error)
{
    Recording recording;
    if (!withTimes) {
        recording.pieces.append({0, capture});
        return recording;
    }
    std::optional<qint64> first;
    qint64 last = 0;
    qsizetype at = 0;
    while (at < capture.size()) {
        // Every line begins with its time; a line without one (a capture
        // appended to mid-line) goes with the time before it.
        if (const std::optional<qint64> stamp = stampAt(capture, at)) {
            if (!first)
                first = *stamp;
            // Stamps of 10.000, 10.500 and 10.200 s give 0, 500 and 500 ms. The times never fall,
            // which play() relies on when it stops at the first piece not yet due.
            last = std::max<qint64>(last, *stamp - *first); // a clock set back plays on at once
            at += kStampSize;
        }
        const qsizetype end = capture.indexOf('\n', at);
        const qsizetype next = end < 0 ? capture.size() : end + 1;
        // Lines of the same millisecond share a piece.
        if (!recording.pieces.isEmpty() && recording.pieces.last().atMs == last)
            recording.pieces.last().bytes += capture.mid(at, next - at);
        else
            recording.pieces.append({last, capture.mid(at, next - at)});
        at = next;
    }
    // An empty capture is no error: it gives a recording without pieces.
    if (!first && !capture.isEmpty()) {
        *error = QStringLiteral("the capture has no arrival times (\"[yyyy-MM-dd HH:mm:ss.zzz] \" before each line): "
                                "play it without --times");
        return std::nullopt;
    }
    return recording;
}

int bitsPerByte(unsigned controlFlags)
{
    int data = 8;
    switch (controlFlags & CSIZE) {
    case CS5:
        data = 5;
        break;
    case CS6:
        data = 6;
        break;
    case CS7:
        data = 7;
        break;
    default:
        break;
    }
    // Eight data bits, no parity and one stop bit make 1 + 8 + 0 + 1 = 10; seven with parity and
    // two stop bits make 11.
    return 1 + data + ((controlFlags & PARENB) ? 1 : 0) + ((controlFlags & CSTOPB) ? 2 : 1);
}

Replay::Replay(Recording recording, std::function<double()> bytesPerSecond, std::function<void(QByteArrayView)> write,
               QObject *parent)
    : QObject(parent)
    , m_recording(std::move(recording))
    , m_bytesPerSecond(std::move(bytesPerSecond))
    , m_write(std::move(write))
{
    m_tick.setInterval(kTickMs);
    m_tick.setTimerType(Qt::PreciseTimer);
    connect(&m_tick, &QTimer::timeout, this, &Replay::play);
}

void Replay::start()
{
    // Kept for the whole run: a later change of the line's speed counts only from the next
    // start().
    m_rate = m_bytesPerSecond();
    m_piece = 0;
    m_offset = 0;
    m_sent = 0;
    m_clock.start();
    // The timer starts before the first play(), which may already reach the end and stop it; the
    // other way round it would tick on.
    m_tick.start();
    play();
}

void Replay::stop()
{
    m_tick.stop();
}

void Replay::play()
{
    // Counting from the start keeps late ticks and rounding from adding up. At 11520 bytes a
    // second, 57 bytes are due at 5 ms, and at 10 ms 115 - 57 = 58 more.
    const qint64 now = m_clock.elapsed();
    // At line speed, what the clock has made due since the start; at the
    // recorded times, every piece whose time has come.
    qint64 due = m_rate > 0 ? qint64(std::floor(double(now) * m_rate / 1000.0)) - m_sent
                            : std::numeric_limits<qint64>::max();
    while (m_piece < m_recording.pieces.size() && due > 0) {
        const Recording::Piece &piece = m_recording.pieces.at(m_piece);
        if (m_rate <= 0 && piece.atMs > now)
            break;
        const qsizetype count = qsizetype(std::min<qint64>(due, piece.bytes.size() - m_offset));
        m_write(QByteArrayView(piece.bytes).sliced(m_offset, count));
        m_sent += count;
        due -= count;
        m_offset += count;
        if (m_offset == piece.bytes.size()) {
            ++m_piece;
            m_offset = 0;
        }
    }
    if (m_piece == m_recording.pieces.size()) {
        // Stopped before the signal, so playing() is already false for whoever receives it.
        m_tick.stop();
        emit finished();
    }
}

} // namespace sim
