// "遥控": driving the car by holding a key. While the panel has the keys,
// holding ↑ ↓ ← → (or W S A D), or a direction button under the mouse, drives
// the car with moves written every period, each for a little longer; letting
// go brakes at once, as do Space, the panel losing the focus, closing it and
// the port closing. The keyboard's own auto-repeat writes nothing. Two
// sliders set the wheel speeds, together or each alone. What the car says of
// itself shows as a small dashboard, with the round trip of its answers and
// the share of moves it left unanswered. A gamepad's D-pad or left stick
// drives as the keys do, where the console is built with SDL2.
#pragma once

#include "console/CarLink.h"
#include "console/DriveControl.h"
#include "console/ReceiveLog.h"
#include "console/ReceivedLines.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <memory>

class QCheckBox;
class QLabel;
class QPushButton;
class QSlider;
class QSpinBox;

namespace console {

class Gamepads;

class DrivePanel : public QWidget {
    Q_OBJECT
public:
    // Writes to the console's line; throws a UserError that says why it could not.
    struct Line {
        virtual ~Line() = default;
        virtual void write(const QByteArray &bytes) = 0;
        virtual int baudRate() const = 0; // of the port as it is open
        // Bytes written that the line has not taken yet (a stalled link).
        virtual qint64 unsent() const = 0;
    };
    // The far end takes a command as whole once the line has been idle this
    // long after its last byte (the simulator and the modules wait 5 ms):
    // two commands closer than that would reach the car as one it cannot read.
    static constexpr int kQuietMs = 10;
    // While the line has not taken what was written, nothing more is: the
    // newest move or brake waits, looked at again this often.
    static constexpr int kDrainPollMs = 20;
    // The keyboard's own repeat is a release and a press of the held key, 40 ms
    // apart (X's 25 a second); a busy machine can split the pair, so that the
    // two no longer come marked as a repeat. A key's release is taken as one
    // only when no press of it follows within this.
    static constexpr int kRepeatGapMs = 60;

    DrivePanel(ReceiveLog &log, Line &line, QWidget *parent);
    ~DrivePanel() override;

    static QString windowName();

    // What the panel does, as its keys, buttons and sliders do it.
    void press(commands::Motion motion);
    void release(commands::Motion motion);
    void stop();
    // The console's port closed: nothing more is written.
    void lineClosed();

    const DriveControl &control() const { return m_control; }
    // Whether a write is due: a move, a speed or one that waits for the line.
    bool writesPending() const { return m_moves.isActive() || m_quiet.isActive() || m_lettingGo.isActive(); }
    CarLink::Health health();
    // The parts, for the tests and the screen reader's names.
    QSlider *leftSlider() const { return m_left; }
    QSlider *rightSlider() const { return m_right; }
    QCheckBox *togetherBox() const { return m_together; }
    QSpinBox *periodBox() const { return m_period; }
    QSpinBox *timeBox() const { return m_time; }
    QLabel *statusLine() const { return m_status; }
    QLabel *dashboard() const { return m_dashboard; }
    QPushButton *directionButton(commands::Motion motion) const;
    Gamepads &gamepads() const { return *m_gamepads; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    bool driveKey(QKeyEvent *event);
    void write(const QByteArray &bytes, const QString &word = {});
    void writeNow(const QByteArray &bytes, const QString &word);
    void flush();
    void tick();
    void schedule();
    void timingEdited();
    void speedMoved(QSlider *moved);
    void speedsReleased();
    void showDriving();
    void showHealth();
    void remember() const;

    Line &m_line;
    DriveControl m_control;
    CarLink m_link;
    ReceivedLines m_lines;
    QElapsedTimer m_clock;
    QTimer m_moves; // the next move or speed write
    // A write that waits for the line to fall quiet after the one before:
    // the latest move (a brake included) and the latest speeds.
    qint64 m_lineQuietAt = 0;
    std::optional<std::pair<QByteArray, QString>> m_waitingMove;
    QByteArray m_waitingSpeeds;
    QTimer m_quiet;
    QTimer m_lettingGo; // the repeat gap of the keys let go
    QList<commands::Motion> m_letGo; // keys released, not yet taken as let go
    QTimer m_dashboardClock;
    QSpinBox *m_period;
    QSpinBox *m_time;
    QSlider *m_left;
    QSlider *m_right;
    QLabel *m_leftValue;
    QLabel *m_rightValue;
    QCheckBox *m_together;
    QLabel *m_dashboard;
    QLabel *m_status;
    QWidget *m_pad;
    QList<std::pair<commands::Motion, QPushButton *>> m_buttons;
    Gamepads *m_gamepads;
    QString m_problem; // why the last write failed, until the next press
    bool m_settingSpeeds = false;
};

} // namespace console
