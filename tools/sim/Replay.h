// A capture played back into the line, so that what a device said in the
// field can be heard again at the desk, byte for byte: at line speed for the
// baud rate, or at the arrival times of a capture made with times, whose
// "[yyyy-MM-dd HH:mm:ss.zzz+hh:mm] " (or, from older captures, without the
// offset) in front of each line is taken off again. The capture is read as it
// plays, so that one of any length starts at once.
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QIODevice>
#include <QList>
#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

namespace sim {

// The longest a played capture waits between two lines: a clock set far
// ahead between them, or a device silent for an hour, does not stall it.
inline constexpr qint64 kMaxLineWaitMs = 60'000;

struct Piece {
    qint64 atMs = 0; // after the first piece
    QByteArray bytes;
};

// A capture read a piece at a time: without times a slice of it, with times
// a line at its time. A line's time is the one before it plus the difference
// of their stamps, never less, never more than kMaxLineWaitMs: the clocks set
// back (the end of summer time in a capture without offsets) or forward play
// on at once, or after that bound.
class RecordingReader {
public:
    RecordingReader(std::unique_ptr<QIODevice> device, bool withTimes);
    // Only a regular file: a pipe or a device (/dev/zero) has no end to play to.
    static std::unique_ptr<RecordingReader> open(const QString &path, bool withTimes, QString *error);

    // Nothing, or why the capture cannot be played so: with times, one whose
    // first line has none; without, one made with times (they would be played as data).
    std::optional<QString> check();
    // The next piece; nothing at the end.
    std::optional<Piece> next();
    bool rewind();
    qint64 size() const { return m_device->size(); }

private:
    // The next line of the capture as the console begins lines: after LF,
    // and after a CR that no LF follows.
    QByteArray nextLine();

    std::unique_ptr<QIODevice> m_device;
    bool m_withTimes;
    QByteArray m_rest; // of the last read, after a lone CR
    bool m_atLineStart = true;
    std::optional<qint64> m_lastStamp;
    qint64 m_atMs = 0;
};

// The time of a stamp at the start of line (ms since the epoch, UTC where it
// carries its offset), and how many bytes it takes; nothing for a line without one.
struct Stamp {
    qint64 msecs = 0;
    qsizetype size = 0;
};
std::optional<Stamp> stampAt(QByteArrayView line);

// A capture in memory, its pieces of one moment joined.
struct Recording {
    QList<Piece> pieces;
};
std::optional<Recording> readRecording(const QByteArray &capture, bool withTimes, QString *error);

class Replay : public QObject {
    Q_OBJECT
public:
    // bytesPerSecond() is asked as the playing starts (the line's speed); 0
    // plays at the recorded times.
    Replay(std::unique_ptr<RecordingReader> recording, std::function<double()> bytesPerSecond,
           std::function<void(QByteArrayView)> write, QObject *parent = nullptr);

    // From the start, again if it was playing.
    void start();
    void stop();
    bool playing() const { return m_tick.isActive(); }
    qint64 size() const { return m_recording->size(); }

signals:
    void finished();

private:
    void play();

    std::unique_ptr<RecordingReader> m_recording;
    std::function<double()> m_bytesPerSecond;
    std::function<void(QByteArrayView)> m_write;
    QTimer m_tick;
    QElapsedTimer m_clock;
    double m_rate = 0;
    std::optional<Piece> m_piece; // read and not all written
    qsizetype m_offset = 0; // into the piece
    qint64 m_sent = 0;
};

// How many bits a byte takes on a line of these termios flags: start, data,
// parity and stop bits.
int bitsPerByte(unsigned controlFlags);

} // namespace sim
