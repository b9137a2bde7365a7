/*
 * Waits for an unplugged serial device by polling the port list on a timer, and reopens its port
 * through a callback once the same identity turns up. The running timer is the whole waiting
 * state: deviceGone starts it, and look, setOn and userChosePort stop it through endWait. Changes
 * of the note go through setNote, which keeps the menu text, the window title and stateChanged in
 * step.
 */
#include "console/ReplugWatch.h"

#include "console/Remembered.h"
#include "resources/resource.h"
#include "serial/CMSComm.h"
#include "serial/PortDirectory.h"

#include <QTime>

namespace console {

ReplugWatch::ReplugWatch(CMSComm &comm, WindowTitle &title, std::function<bool(int)> reopen, QObject *parent)
    : QObject(parent)
    , m_comm(comm)
    , m_title(title)
    , m_reopen(std::move(reopen))
    , m_on(remembered().reopenOnReplug())
{
    m_look.setInterval(kLookEveryMs);
    connect(&m_look, &QTimer::timeout, this, &ReplugWatch::look);
}

void ReplugWatch::setOn(bool on)
{
    m_on = on;
    remembered().setReopenOnReplug(on);
    if (!on && waiting())
        endWait({});
}

QList<WindowCommand> ReplugWatch::commands() const
{
    const QString text = tr("设备重新插上后自动打开(&O)");
    return {{IDM_REOPENONREPLUG, m_note.isEmpty() ? text : tr("%1（%2）").arg(text, m_note), true, true, m_on, true}};
}

bool ReplugWatch::run(quint32 id)
{
    if (id != IDM_REOPENONREPLUG)
        return false;
    setOn(!m_on);
    return true;
}

bool ReplugWatch::deviceGone(const serial::DeviceIdentity &device, int number, QString *message)
{
    if (!m_on)
        return false;
    if (!device.known()) {
        *message += tr("\n无法辨认这个设备（没有序列号、by-id 名称或 COM 链接），设备重新插上后不会自动打开。");
        return false;
    }
    m_device = device;
    m_number = number;
    m_look.start();
    setNote(tr("COM%1 已断开，等待设备重新插上").arg(number));
    emit said(m_note);
    return true;
}

void ReplugWatch::userChosePort()
{
    // Read before endWait, which stops the timer that waiting() looks at. m_number outlives the
    // wait, so the message can still name the port.
    const bool wasWaiting = waiting();
    endWait({});
    // The receive view said that it waits: it says as much that it no longer does.
    if (wasWaiting)
        emit said(tr("不再等待 COM%1 重新插上").arg(m_number));
}

void ReplugWatch::portClosed()
{
    // A close during a wait must leave the note alone: it says what is being waited for.
    if (!waiting())
        setNote({});
}

void ReplugWatch::endWait(const QString &note)
{
    m_look.stop();
    setNote(note);
}

void ReplugWatch::setNote(const QString &note)
{
    m_note = note;
    m_title.setNote(WindowTitle::Note::Port, note);
    emit stateChanged();
}

void ReplugWatch::look()
{
    // A port found open here was not opened by the call below, which ends the wait itself, so it
    // counts as the user's choice.
    if (m_comm.GetPortOpen()) {
        userChosePort();
        return;
    }
    const QList<serial::PortAssignment> ports = m_comm.ports().refresh();
    const QList<serial::DeviceIdentity> identities = serial::identitiesOf(ports);
    for (qsizetype i = 0; i < ports.size(); ++i) {
        // The two lists run in parallel by index. The match is on identity and not on m_number, so
        // a device that returns as COM5 after leaving as COM3 is opened as COM5.
        const serial::PortAssignment &port = ports.at(i);
        if (port.device.isEmpty() || identities.at(i) != m_device)
            continue;
        // Not yet openable (the system may still be setting it up, another
        // program may have it): the next look tries again.
        if (!m_reopen(port.number))
            return;
        endWait(tr("COM%1 已于 %2 重新打开")
                    .arg(port.number)
                    .arg(QTime::currentTime().toString(QStringLiteral("HH:mm:ss"))));
        emit said(m_note);
        return;
    }
}

} // namespace console
