// "设备重新插上后自动打开": off by default, so that an unplugged device is
// said in a box and the port shown closed, as ever. On, the title says that
// the port waits for its device instead, and when the same device is back
// (see serial/DeviceIdentity.h) its port is opened again as 打开 would, within
// a second; the title then says when. Another device is never opened in its
// place, and a device that cannot be told from another is not waited for.
#pragma once

#include "console/WindowCommands.h"
#include "console/WindowTitle.h"
#include "serial/DeviceIdentity.h"

#include <QObject>
#include <QTimer>

#include <functional>

class CMSComm;

namespace console {

class ReplugWatch : public QObject {
    Q_OBJECT
public:
    static constexpr int kLookEveryMs = 250;

    // reopen opens the port with that number as 打开 does, without ending the
    // wait; false (having said nothing) when it could not yet.
    ReplugWatch(CMSComm &comm, WindowTitle &title, std::function<bool(int number)> reopen, QObject *parent);

    bool isOn() const { return m_on; }
    void setOn(bool on);
    QList<WindowCommand> commands() const;
    bool run(quint32 id);

    // The device of the open port went away, the port is closed: whether the
    // watch waits for it (and the box is not needed). A device that cannot be
    // told from another adds to message why it is not waited for.
    bool deviceGone(const serial::DeviceIdentity &device, int number, QString *message);
    // The user opened or closed a port: nothing is waited for any more.
    void userChosePort();
    // The port closed: a note that it was reopened is no longer true.
    void portClosed();
    bool waiting() const { return m_look.isActive(); }

signals:
    // A wait began or ended, or what the title says of the port changed.
    void stateChanged();
    // Said where no window manager cuts it (the title may be): at a wait's
    // start and at a reopening.
    void said(const QString &note);

private:
    void endWait(const QString &note);
    void setNote(const QString &note);

    void look();

    CMSComm &m_comm;
    WindowTitle &m_title;
    std::function<bool(int)> m_reopen;
    bool m_on = false;
    serial::DeviceIdentity m_device;
    int m_number = 0;
    QTimer m_look;
    QString m_note; // what the title says of the port now
};

} // namespace console
