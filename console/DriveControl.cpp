/*
 * Decides what bytes drive the car and when, from key presses, releases, slider values and a time
 * given by the caller. press() and release() keep m_held, whose last entry drives; tick() repeats
 * that move once m_nextMove is reached. The speeds take a separate path: setSpeeds() writes a pair
 * or holds it back, and tickSpeeds() writes the one held back. An empty result means there is
 * nothing to write.
 */
#include "console/DriveControl.h"

#include <algorithm>

namespace console {

DriveControl::DriveControl()
    : DriveControl(Timing{})
{
}

DriveControl::DriveControl(Timing timing)
{
    setTiming(timing);
}

void DriveControl::setTiming(Timing timing)
{
    // The period is raised first because the time is measured against it: 100 and 110 become 100
    // and 120, and 0 and 0 become 1 and 21.
    timing.periodMs = std::max(timing.periodMs, 1);
    timing.timeMs = std::max(timing.timeMs, timing.periodMs + kMinSlackMs);
    m_timing = timing;
}

QByteArray DriveControl::move(commands::Motion motion, qint64 now)
{
    m_nextMove = now + m_timing.periodMs;
    return commands::motion(motion, QByteArray::number(m_timing.timeMs));
}

QByteArray DriveControl::brake() const
{
    return commands::motion(commands::Motion::Brake, QByteArray::number(m_timing.timeMs));
}

QByteArray DriveControl::press(commands::Motion motion, qint64 now)
{
    if (motion == commands::Motion::Brake) {
        m_held.clear();
        return brake(); // asked for: whether or not the panel drove
    }
    if (m_held.contains(motion))
        return {};
    m_held.append(motion);
    return move(motion, now);
}

QByteArray DriveControl::release(commands::Motion motion, qint64 now)
{
    const bool drove = !m_held.isEmpty() && m_held.constLast() == motion;
    // Letting go of a key that does not drive only forgets it: with Forward then Left held,
    // releasing Forward writes nothing, while releasing Left moves Forward again.
    if (!m_held.removeOne(motion) || !drove)
        return {};
    return m_held.isEmpty() ? brake() : move(m_held.constLast(), now);
}

QByteArray DriveControl::tick(qint64 now)
{
    if (m_held.isEmpty() || now < m_nextMove)
        return {};
    // Whole periods from the press, so that a late tick does not delay the
    // next; a period missed whole is not made up.
    const qint64 due = m_nextMove + m_timing.periodMs;
    QByteArray bytes = move(m_held.constLast(), now);
    // With a move due at 1100 and a period of 100, a tick at 1130 sets the next for 1200; one at
    // 1250 finds 1200 past and keeps the 1350 set by move().
    if (due > now)
        m_nextMove = due;
    return bytes;
}

QByteArray DriveControl::stop()
{
    const bool drove = !m_held.isEmpty();
    m_held.clear();
    return drove ? brake() : QByteArray();
}

void DriveControl::lineClosed()
{
    m_held.clear();
    m_pendingSpeeds.reset();
    // Forgotten so that the next setSpeeds() writes at once, even the same pair.
    m_writtenSpeeds.reset();
}

std::optional<commands::Motion> DriveControl::driving() const
{
    if (m_held.isEmpty())
        return std::nullopt;
    return m_held.constLast();
}

QByteArray DriveControl::writeSpeeds(std::pair<int, int> speeds, qint64 now)
{
    m_pendingSpeeds.reset();
    if (m_writtenSpeeds == speeds)
        return {};
    m_writtenSpeeds = speeds;
    m_speedsWrittenAt = now;
    return commands::setSpeed(QByteArray::number(speeds.first), QByteArray::number(speeds.second));
}

QByteArray DriveControl::setSpeeds(int left, int right, qint64 now)
{
    if (m_writtenSpeeds && now < m_speedsWrittenAt + kSpeedEveryMs) {
        // A newer pair replaces the one held back; a slider returned to the written value leaves
        // nothing pending.
        m_pendingSpeeds = std::pair{left, right};
        if (m_pendingSpeeds == m_writtenSpeeds)
            m_pendingSpeeds.reset();
        return {};
    }
    return writeSpeeds({left, right}, now);
}

QByteArray DriveControl::tickSpeeds(qint64 now)
{
    if (!m_pendingSpeeds || now < m_speedsWrittenAt + kSpeedEveryMs)
        return {};
    return writeSpeeds(*m_pendingSpeeds, now);
}

QString motionWord(commands::Motion motion)
{
    switch (motion) {
    case commands::Motion::Forward:
        return QStringLiteral("Forward");
    case commands::Motion::Backward:
        return QStringLiteral("Backward");
    case commands::Motion::Brake:
        return QStringLiteral("Brake");
    case commands::Motion::Left:
        return QStringLiteral("Left");
    case commands::Motion::Right:
        return QStringLiteral("Right");
    }
    return {};
}

} // namespace console
