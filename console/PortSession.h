// The console's port as 打开 and 关闭 show it: opened with the selectors'
// settings, closed, gone with its device, and waiting for that device to come
// back (ReplugWatch). The buttons say which: 打开 where the port can be opened,
// 关闭 where there is a port to close or a wait to end.
#pragma once

#include "console/ReplugWatch.h"
#include "console/WindowTitle.h"
#include "serial/PortOpening.h"

#include <QObject>

#include <optional>

class CMSComm;
class QComboBox;
class QWidget;

namespace console {

class PortSession : public QObject {
    Q_OBJECT
public:
    enum class State {
        Closed,
        Open,
        Gone, // open, but its device went; told as a comm event
        WaitingForDevice // closed, and opened again when its device is back
    };
    struct Controls {
        QWidget *open;
        QWidget *close;
        QComboBox *port;
        QComboBox *baud;
        QComboBox *dataBits;
        QComboBox *stopBits;
    };

    PortSession(CMSComm &comm, Controls controls, WindowTitle &title, QObject *parent);

    State state() const;
    // What the open port was opened with; nothing while none is open.
    std::optional<serial::PortChoice> opened() const;
    // The user's 打开 and 关闭 end any wait for a device that went; the
    // console's own openings and closings (a device gone, a device back) do not.
    void userOpens();
    void userCloses();
    // As 打开 and 关闭 do, without being the user's choice.
    void open();
    void close();
    // Closed and opened again at that baud rate, chosen in the baud selector:
    // how the console follows a module whose rate was just set.
    void reopenAt(int baudRate);
    // COMn at that rate, chosen in the selectors, opened as 打开 opens it.
    void openAt(int number, int baudRate);
    // The device went: the port closed, and said in a box unless the watch
    // waits for the device to come back.
    void deviceGone();
    ReplugWatch &replugWatch() const { return *m_replug; }

signals:
    // The port opened or closed, or a wait began or ended.
    void changed();
    // The port closed: what depends on it (the capture's sync) follows.
    void closed();
    // Said in the receive view: a wait's start, a reopening.
    void said(const QString &note);

private:
    // The port opened again as 打开 opens it, on the device with that number
    // now; false when it could not be.
    bool reopen(int number);
    void chooseBaud(int baudRate);
    void setState(State state);

    CMSComm &m_comm;
    Controls m_controls;
    ReplugWatch *m_replug;
    State m_state = State::Closed;
    serial::PortChoice m_opened{};
};

} // namespace console
