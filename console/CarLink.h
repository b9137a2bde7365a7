// The car's side of a drive, as its status lines tell it: what it does now,
// how long a move takes to be answered (from its write to the status line
// that answers it, by the reader's arrival times), how many moves go
// unanswered, and whether the link has gone quiet. The console relies on
// none of it: a car that answers nothing is driven all the same.
#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>

#include <deque>
#include <optional>

namespace console {

// {"Car":"Status","Motion":"Forward","Left":250,"Right":250,"TimeLeft":180}
struct CarStatus {
    QString motion;
    int left = 0;
    int right = 0;
    qint64 timeLeftMs = 0;
};
std::optional<CarStatus> carStatusOf(QByteArrayView line);

class CarLink {
public:
    // A move not answered within this is taken as lost.
    static constexpr qint64 kAnswerWithinMs = 1000;
    // Moves are counted over this long, the round trip over kRoundTrips answers.
    static constexpr qint64 kCountOverMs = 10000;
    static constexpr int kRoundTrips = 9;

    // Times in ms, on the clock of the reader's arrival stamps.
    void moveWritten(const QString &word, qint64 timeMs, qint64 at);
    void statusArrived(const CarStatus &status, qint64 at);
    void forgetMoves(); // the line closed: nothing more will be answered

    struct Health {
        std::optional<CarStatus> car; // the last status, its time left counted down to now
        std::optional<qint64> roundTripMs; // the median of the last answers
        int moves = 0; // written in the last kCountOverMs and settled (answered or lost)
        int lost = 0;
        // A move went unanswered that was written after the last status came.
        bool quiet = false;
    };
    Health health(qint64 now);

private:
    struct Move {
        QString word;
        qint64 timeMs;
        qint64 at;
        bool answered = false;
    };
    void settle(qint64 now);
    void lost(qint64 writtenAt);

    std::deque<Move> m_waiting; // written, not yet answered or lost, oldest first
    std::deque<std::pair<qint64, bool>> m_settled; // when written, and whether answered
    std::deque<qint64> m_roundTrips;
    std::optional<CarStatus> m_car;
    qint64 m_carAt = 0;
    qint64 m_lastLostAt = 0;
};

} // namespace console
