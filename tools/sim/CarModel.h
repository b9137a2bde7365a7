// The Kelvaro car as the simulator plays it: it parses the one-line JSON
// commands, keeps its wheel speeds and its current motion with the time left,
// and answers each command with a one-line status in JSON. As a car's
// firmware does, it obeys each move for its Time and a Brake at once; its
// motion over time is kept as changes, for the simulator's log.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace sim {

class CarModel {
public:
    struct State {
        int leftSpeed = 250;
        int rightSpeed = 250;
        QString motion = QStringLiteral("Stopped");
        qint64 until = 0; // when the motion ends, in ms of the caller's clock
    };

    // The answer to a command, at nowMs.
    QByteArray handle(const QByteArray &command, qint64 nowMs);
    // {"Car":"Status",...} as it stands at nowMs.
    QByteArray status(qint64 nowMs);
    const State &state() const { return m_state; }

    // A move that ran out by nowMs ends, at the time it ran out.
    void settle(qint64 nowMs);
    struct MotionChange {
        qint64 atMs;
        QString motion; // "Stopped" when a move ran out
    };
    // The changes of motion since the last take, oldest first.
    QList<MotionChange> takeChanges() { return std::exchange(m_changes, {}); }

private:
    void changeTo(const QString &motion, qint64 atMs);

    State m_state;
    QList<MotionChange> m_changes;
};

const char *carAnswersHelp();

} // namespace sim
