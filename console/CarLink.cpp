#include "console/CarLink.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <vector>

namespace console {

std::optional<CarStatus> carStatusOf(QByteArrayView line)
{
    // Only what looks like the car's status is parsed at all: the log
    // carries every answer of the module too.
    if (!line.startsWith('{') || !line.contains("\"Status\""))
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(line.toByteArray());
    const QJsonObject object = document.object();
    if (object.value(QStringLiteral("Car")).toString() != QStringLiteral("Status"))
        return std::nullopt;
    const QJsonValue motion = object.value(QStringLiteral("Motion"));
    if (!motion.isString())
        return std::nullopt;
    return CarStatus{motion.toString(), object.value(QStringLiteral("Left")).toInt(),
                     object.value(QStringLiteral("Right")).toInt(),
                     qint64(object.value(QStringLiteral("TimeLeft")).toDouble())};
}

void CarLink::moveWritten(const QString &word, qint64 timeMs, qint64 at)
{
    m_waiting.push_back({word, timeMs, at});
}

void CarLink::statusArrived(const CarStatus &status, qint64 at)
{
    settle(at); // what is past answering is lost, not answered late
    m_car = status;
    m_carAt = at;
    // The answer to a move names its motion with (nearly) all its time still
    // to run; a status the car sends of itself is later in the move. The car
    // answers in order, so the moves before the one answered went unanswered.
    const auto answers = [&](const Move &move) {
        return move.word == status.motion && status.timeLeftMs <= move.timeMs
            && status.timeLeftMs >= move.timeMs - (at - move.at);
    };
    const auto answered = std::find_if(m_waiting.begin(), m_waiting.end(), answers);
    if (answered == m_waiting.end())
        return;
    for (auto move = m_waiting.begin(); move != answered; ++move)
        lost(move->at);
    m_settled.emplace_back(answered->at, true);
    m_roundTrips.push_back(at - answered->at);
    if (m_roundTrips.size() > size_t(kRoundTrips))
        m_roundTrips.pop_front();
    m_waiting.erase(m_waiting.begin(), answered + 1);
}

void CarLink::forgetMoves()
{
    m_waiting.clear();
}

void CarLink::lost(qint64 writtenAt)
{
    m_settled.emplace_back(writtenAt, false);
    m_lastLostAt = std::max(m_lastLostAt, writtenAt);
}

void CarLink::settle(qint64 now)
{
    while (!m_waiting.empty() && m_waiting.front().at + kAnswerWithinMs <= now) {
        lost(m_waiting.front().at);
        m_waiting.pop_front();
    }
    while (!m_settled.empty() && m_settled.front().first + kCountOverMs < now)
        m_settled.pop_front();
}

CarLink::Health CarLink::health(qint64 now)
{
    settle(now);
    Health health;
    if (m_car) {
        health.car = m_car;
        health.car->timeLeftMs = std::max<qint64>(0, m_car->timeLeftMs - (now - m_carAt));
        if (health.car->timeLeftMs == 0 && m_car->timeLeftMs > 0)
            health.car->motion = QStringLiteral("Stopped");
    }
    if (!m_roundTrips.empty()) {
        std::vector<qint64> sorted(m_roundTrips.begin(), m_roundTrips.end());
        std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
        health.roundTripMs = sorted[sorted.size() / 2];
    }
    health.moves = int(m_settled.size());
    health.lost = int(std::count_if(m_settled.begin(), m_settled.end(), [](const auto &move) { return !move.second; }));
    // Quiet: a move went unanswered that was written after the last status came.
    health.quiet = m_lastLostAt > 0 && m_lastLostAt >= m_carAt;
    return health;
}

} // namespace console
