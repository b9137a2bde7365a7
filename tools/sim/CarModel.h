// The Kelvaro car as the simulator plays it: it parses the one-line JSON
// commands, keeps its wheel speeds and its current motion with the time left,
// and answers each command with a one-line status in JSON.
#pragma once

#include <QByteArray>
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

private:
    void settle(qint64 nowMs);

    State m_state;
};

const char *carAnswersHelp();

} // namespace sim
