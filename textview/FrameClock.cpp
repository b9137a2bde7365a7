#include "textview/FrameClock.h"

#include <QTimerEvent>

namespace textview {
namespace {

constexpr int kBurstFrameIntervalMs = 40;
constexpr int kSteadyFrameIntervalMs = 100;
// Changes closer than this to the last frame keep a stream going.
constexpr int kStreamPauseMs = 200;
// A stream that has gone on this long is steady.
constexpr int kSteadyAfterMs = 1000;
// A frame due this soon is painted now.
constexpr int kFrameSlackMs = 10;
// In a steady stream, as much again: the port tells a stream at the view's
// steady rate, but on its own clock; a frame that waited for its time would
// wake the window once more between two tellings, for ever out of step. Taken
// with the change that comes near its time, the frames follow the tellings.
constexpr int kSteadyFrameSlackMs = 30;

} // namespace

FrameClock::FrameClock(std::function<void()> paintFrame, QObject *parent)
    : QObject(parent)
    , m_paintFrame(std::move(paintFrame))
{
}

void FrameClock::request()
{
    if (m_timer.isActive())
        return;
    const bool streaming = m_lastFrame.isValid() && m_lastFrame.elapsed() < kStreamPauseMs;
    if (!streaming) {
        m_streamBegan.start();
        m_timer.start(0, Qt::PreciseTimer, this); // once the event that brought the change is done
        return;
    }
    // Due an interval after the last frame; one that is due now (or nearly) is
    // painted at the end of this event, on the wake that brought the change,
    // rather than on a wake of its own.
    const bool steady = m_streamBegan.elapsed() >= kSteadyAfterMs;
    const qint64 dueMs = (steady ? kSteadyFrameIntervalMs : kBurstFrameIntervalMs) - m_lastFrame.elapsed();
    const bool nearlyDue = dueMs <= (steady ? kSteadyFrameSlackMs : kFrameSlackMs);
    m_timer.start(nearlyDue ? 0 : int(dueMs), Qt::PreciseTimer, this);
}

void FrameClock::flush()
{
    if (m_timer.isActive())
        m_paintFrame();
}

void FrameClock::painted()
{
    m_timer.stop();
    m_lastFrame.start();
}

void FrameClock::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_timer.timerId())
        m_paintFrame();
    else
        QObject::timerEvent(event);
}

} // namespace textview
