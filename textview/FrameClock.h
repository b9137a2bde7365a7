// When a view paints its next frame. The first change after a pause shows
// within a frame at 60 Hz; while changes keep coming (text streaming in), the
// view redraws at 25 Hz. A test asks for the pending frame now with flush()
// instead of waiting for the clock.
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

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    std::function<void()> m_paintFrame;
    QBasicTimer m_timer;
    QElapsedTimer m_lastFrame;
};

} // namespace textview
