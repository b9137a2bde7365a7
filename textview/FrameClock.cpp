/*
 * Paces a view's repaints: request() starts a timer that calls the paint callback, and flush()
 * calls it early. The callback must reach painted(), which stops the repeating timer and marks the
 * moment from which the next request picks its interval.
 */
#include "textview/FrameClock.h"

#include <QTimerEvent>

namespace textview {
namespace {

constexpr int kFrameIntervalMs = 16;
constexpr int kStreamFrameIntervalMs = 40;
// Changes closer than this to the last frame are a stream.
constexpr int kStreamPauseMs = 200;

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
    // 50 ms after the last frame a change waits 40 ms; after 300 ms, or before a first frame, 16.
    const bool streaming = m_lastFrame.isValid() && m_lastFrame.elapsed() < kStreamPauseMs;
    m_timer.start(streaming ? kStreamFrameIntervalMs : kFrameIntervalMs, Qt::PreciseTimer, this);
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
