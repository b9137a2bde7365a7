// Driving the car by holding a key. The press writes a move at once, and
// then one every period while the key is held, each for a time a little
// longer than the period: the car moves on smoothly while moves arrive and
// stops by itself within that time of the last one, whatever becomes of the
// console or the line. The release brakes at once. Of keys held together the
// last one pressed drives; letting it go drives by one still held.
//
// The wheel speeds, as sliders move them: written at most every kSpeedEveryMs
// while they move, and the last value always.
//
// Pure: the caller gives the time and writes what each call returns.
#pragma once

#include "commands/CarCommands.h"

#include <QByteArray>
#include <QList>

#include <optional>
#include <utility>

namespace console {

class DriveControl {
public:
    struct Timing {
        int periodMs = 100; // between moves while a key is held
        int timeMs = 250; // each move's Time; more than the period
    };
    static constexpr int kMinSlackMs = 20; // of the time over the period, at the least
    static constexpr int kSpeedEveryMs = 200;

    DriveControl();
    explicit DriveControl(Timing timing);
    // A timing whose time does not outlast its period is taken with the
    // least slack: the car would stop between moves.
    void setTiming(Timing timing);
    const Timing &timing() const { return m_timing; }

    // What to write now; empty: nothing. A press of a key already held (an
    // auto-repeat the system did not mark) changes nothing. Brake brakes
    // always, and lets every key go.
    QByteArray press(commands::Motion motion, qint64 now);
    QByteArray release(commands::Motion motion, qint64 now);
    // A move when the period is over.
    QByteArray tick(qint64 now);
    // Every key let go at once (the focus went, the panel closed, the brake
    // key): a brake if it was driving.
    QByteArray stop();
    // Nothing can be written any more: the keys are forgotten, with no brake.
    void lineClosed();

    std::optional<commands::Motion> driving() const;
    bool holds(commands::Motion motion) const { return m_held.contains(motion); }
    // When tick has something to write; 0: never.
    qint64 nextMoveAt() const { return m_held.isEmpty() ? 0 : m_nextMove; }

    QByteArray setSpeeds(int left, int right, qint64 now);
    QByteArray tickSpeeds(qint64 now);
    qint64 nextSpeedsAt() const { return m_pendingSpeeds ? m_speedsWrittenAt + kSpeedEveryMs : 0; }

private:
    QByteArray move(commands::Motion motion, qint64 now);
    QByteArray brake() const;
    QByteArray writeSpeeds(std::pair<int, int> speeds, qint64 now);

    Timing m_timing;
    QList<commands::Motion> m_held; // in the order pressed; the last drives
    qint64 m_nextMove = 0;
    std::optional<std::pair<int, int>> m_pendingSpeeds;
    std::optional<std::pair<int, int>> m_writtenSpeeds;
    qint64 m_speedsWrittenAt = 0;
};

// The car's word for a motion, as its commands and its status lines spell it.
QString motionWord(commands::Motion motion);

} // namespace console
