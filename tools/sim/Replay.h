// A capture played back into the line, so that what a device said in the
// field can be heard again at the desk, byte for byte: at line speed for the
// baud rate, or at the arrival times of a capture made with times, whose
// "[yyyy-MM-dd HH:mm:ss.zzz] " in front of each line is taken off again.
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QTimer>

#include <functional>
#include <optional>

namespace sim {

struct Recording {
    struct Piece {
        qint64 atMs = 0; // after the first piece
        QByteArray bytes;
    };
    QList<Piece> pieces;
    qint64 size() const;
};

// The bytes of a capture, as one piece or, with times, a piece for each line
// at its time; nothing (with why) for a capture with times that has none.
std::optional<Recording> readRecording(const QByteArray &capture, bool withTimes, QString *error);

class Replay : public QObject {
    Q_OBJECT
public:
    // bytesPerSecond() is asked as the playing starts (the line's speed); 0
    // plays at the recorded times.
    Replay(Recording recording, std::function<double()> bytesPerSecond, std::function<void(QByteArrayView)> write,
           QObject *parent = nullptr);

    // From the start, again if it was playing.
    void start();
    void stop();
    bool playing() const { return m_tick.isActive(); }
    qint64 size() const { return m_recording.size(); }

signals:
    void finished();

private:
    void play();

    Recording m_recording;
    std::function<double()> m_bytesPerSecond;
    std::function<void(QByteArrayView)> m_write;
    QTimer m_tick;
    QElapsedTimer m_clock;
    double m_rate = 0;
    qsizetype m_piece = 0;
    qsizetype m_offset = 0; // into the piece
    qint64 m_sent = 0;
};

// How many bits a byte takes on a line of these termios flags: start, data,
// parity and stop bits.
int bitsPerByte(unsigned controlFlags);

} // namespace sim
