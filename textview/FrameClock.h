// When a view paints its next frame. The first change after a pause is
// painted as soon as the event that brought it has been handled (a lone
// answer shows at once); while changes keep coming the view redraws at 25 Hz
// (each frame an interval after the last, painted on the wake of the change
// that finds it due),
// and once they have kept coming for a second (a steady stream) at 10 Hz,
// which shows a stream as well and costs less than half. A test asks for the
// pending frame now with flush() instead of waiting for the clock.
#pragma once

#include <QBasicTimer>
#include <QElapsedTimer>
#include <QObject>

#include <functional>

namespace textview {

class FrameClock : public QObject {
public:
    explicit FrameClock(std::function<void()> paintFrame, QObject *parent = nullptr);

    // A change wants a frame: one is due, unless one is already.
    void request();
    bool pending() const { return m_timer.isActive(); }
    // The pending frame, now.
    void flush();
    // A frame has just been painted, asked for or not.
    void painted();
    // The user types, clicks, drags or scrolls: for a second frames come at
    // 25 Hz even in a steady stream.
    void userActed() { m_streamBegan.start(); }

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    std::function<void()> m_paintFrame;
    QBasicTimer m_timer;
    QElapsedTimer m_lastFrame;
    QElapsedTimer m_streamBegan; // of the changes that keep coming
};

} // namespace textview
