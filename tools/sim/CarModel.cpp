/*
 * Applies one JSON command at a time to a small state of motion, end time and wheel speeds, and
 * writes the result as a JSON line. It has no timer: the caller passes in the time, and a move
 * ends in the first call that finds its end reached. handle() settles the old move before it
 * applies a new one, so the log gets that move's end before the next one's start.
 */
#include "tools/sim/CarModel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace sim {
namespace {

QByteArray error(const QString &reason)
{
    return QJsonDocument(
               QJsonObject{{QStringLiteral("Car"), QStringLiteral("Error")}, {QStringLiteral("Reason"), reason}})
               .toJson(QJsonDocument::Compact)
        + "\r\n";
}

// Stopped is missing on purpose of the check in handle(): it is a state that settle() reaches, and
// as a command it is answered as unknown.
bool isMotion(const QString &word)
{
    return word == QStringLiteral("Forward") || word == QStringLiteral("Backward") || word == QStringLiteral("Brake")
        || word == QStringLiteral("Left") || word == QStringLiteral("Right");
}

} // namespace

// Logs only a change: Forward for 1000 ms at 0 and again at 500 makes one entry, while the caller
// moves the end to 1500.
void CarModel::changeTo(const QString &motion, qint64 atMs)
{
    if (m_state.motion != motion)
        m_changes.append({atMs, motion});
    m_state.motion = motion;
}

void CarModel::settle(qint64 nowMs)
{
    // The entry carries the end of the move, not the time of the call: 1000 ms begun at 200 and
    // first looked at at 1500 is logged as stopped at 1200.
    if (m_state.motion != QStringLiteral("Stopped") && nowMs >= m_state.until)
        changeTo(QStringLiteral("Stopped"), m_state.until);
}

QByteArray CarModel::status(qint64 nowMs)
{
    settle(nowMs);
    const qint64 left = m_state.motion == QStringLiteral("Stopped") ? 0 : m_state.until - nowMs;
    // QJsonObject keeps its keys sorted, so the line has them in alphabetical order, whatever the
    // order here.
    return QJsonDocument(QJsonObject{{QStringLiteral("Car"), QStringLiteral("Status")},
                                     {QStringLiteral("Motion"), m_state.motion},
                                     {QStringLiteral("TimeLeft"), left},
                                     {QStringLiteral("Left"), m_state.leftSpeed},
                                     {QStringLiteral("Right"), m_state.rightSpeed}})
               .toJson(QJsonDocument::Compact)
        + "\r\n";
}

QByteArray CarModel::handle(const QByteArray &command, qint64 nowMs)
{
    settle(nowMs);
    QJsonParseError parse{};
    const QJsonDocument document = QJsonDocument::fromJson(command, &parse);
    if (parse.error != QJsonParseError::NoError || !document.isObject())
        return error(QStringLiteral("not valid JSON: %1").arg(parse.errorString()));
    const QJsonObject object = document.object();
    const QString word = object.value(QStringLiteral("Car")).toString();

    if (isMotion(word)) {
        const QJsonValue time = object.value(QStringLiteral("Time"));
        bool ok = false;
        const qint64 ms = time.toString().toLongLong(&ok);
        if (!time.isString() || !ok || ms < 0)
            return error(QStringLiteral("Time must be a number of milliseconds, as a string"));
        changeTo(word, nowMs);
        m_state.until = nowMs + ms;
        // With a Time of "0" the end is already reached here, so the answer says Stopped.
        return status(nowMs);
    }
    if (word == QStringLiteral("SetSpeed")) {
        const QJsonArray value = object.value(QStringLiteral("Value")).toArray();
        // toInt(-1) gives -1 for a fraction, so 12.5 is refused like 256. Both speeds are checked
        // before either is stored, so a bad pair changes nothing.
        const auto speed = [](const QJsonValue &v) { return v.isDouble() && v.toInt(-1) >= 0 && v.toInt(-1) <= 255; };
        if (value.size() != 2 || !speed(value[0]) || !speed(value[1]))
            return error(QStringLiteral("Value must be two speeds 0-255"));
        m_state.leftSpeed = value[0].toInt();
        m_state.rightSpeed = value[1].toInt();
        return status(nowMs);
    }
    return error(QStringLiteral("unknown Car command"));
}

const char *carAnswersHelp()
{
    return "The Kelvaro car (commands that begin with {):\n"
           "  {\"Car\":\"Forward\",\"Time\":\"1000\"}  (also Backward, Brake, Left, Right)\n"
           "      moves that way for that many ms and answers its status:\n"
           "      {\"Car\":\"Status\",\"Left\":250,\"Motion\":\"Forward\",\"Right\":250,\"TimeLeft\":1000}\n"
           "  {\"Car\":\"SetSpeed\",\"Value\":[200,180]}  sets both wheels (0-255), answers its status\n"
           "  not valid JSON, an unknown word, a bad Time or Value:\n"
           "      {\"Car\":\"Error\",\"Reason\":\"...\"}\n"
           "  With --telemetry MS the car also sends its status every MS milliseconds; with\n"
           "  --latency MS its answers leave MS milliseconds after the command, as over a radio hop.\n";
}

} // namespace sim
