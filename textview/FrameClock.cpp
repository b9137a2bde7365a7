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
    const bool steady = m_streamBegan.elapsed() >= kSteadyAfterMs;
    m_timer.start(steady ? kSteadyFrameIntervalMs : kBurstFrameIntervalMs, Qt::PreciseTimer, this);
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
