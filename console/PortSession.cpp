/*
 * Opens and closes the console's port from the selectors' values and keeps the two buttons in step
 * with its state. State changes go through setState(), which sets the buttons and then emits
 * changed(). Closing also tells the replug watch and emits closed(). When a device goes, the port
 * is closed first and the watch then decides whether to wait; a waiting watch comes back through
 * reopen().
 */
#include "console/PortSession.h"

#include "base/UserError.h"
#include "console/Remembered.h"
#include "console/Selectors.h"
#include "resources/Resources.h"
#include "serial/CMSComm.h"
#include "serial/CommError.h"
#include "serial/PortOpening.h"

#include <QComboBox>
#include <QScopeGuard>

namespace console {

PortSession::PortSession(CMSComm &comm, Controls controls, WindowTitle &title, QObject *parent)
    : QObject(parent)
    , m_comm(comm)
    , m_controls(controls)
    , m_replug(new ReplugWatch(
          comm, title, [this](int number) { return reopen(number); }, this))
{
    connect(m_replug, &ReplugWatch::stateChanged, this, [this] {
        // The watch has stopped waiting without the port having been opened, so the wait is shown
        // as over.
        if (m_state == State::WaitingForDevice && !m_replug->waiting())
            setState(State::Closed);
        else
            emit changed();
    });
    connect(m_replug, &ReplugWatch::said, this, &PortSession::said);
    setState(State::Closed);
}

PortSession::State PortSession::state() const
{
    // Gone is worked out here and not stored: m_state stays Open until close() runs.
    return m_state == State::Open && m_comm.isDisconnected() ? State::Gone : m_state;
}

std::optional<serial::PortChoice> PortSession::opened() const
{
    if (state() != State::Open)
        return std::nullopt;
    return m_opened;
}

void PortSession::setState(State state)
{
    m_state = state;
    const State shown = this->state();
    // While Gone, only closing is offered; while waiting, both are, since the user may open by
    // hand or end the wait.
    m_controls.open->setEnabled(shown == State::Closed || shown == State::WaitingForDevice);
    m_controls.close->setEnabled(shown != State::Closed);
    emit changed();
}

void PortSession::userOpens()
{
    m_replug->userChosePort();
    open();
}

void PortSession::userCloses()
{
    // Told before closing, because the guard in close() asks waiting() to choose between Closed
    // and WaitingForDevice.
    m_replug->userChosePort();
    close();
}

void PortSession::open()
{
    const serial::PortChoice choice{requireValue(*m_controls.port, resources::kPortSelector),
                                    requireValue(*m_controls.baud, resources::kBaudSelector),
                                    requireValue(*m_controls.dataBits, resources::kDataBitsSelector),
                                    requireValue(*m_controls.stopBits, resources::kStopBitsSelector),
                                    remembered().parity(),
                                    remembered().handshaking()};
    serial::openPort(m_comm, choice);
    // Reached only when openPort() didn't throw, so a failed opening leaves the state and the last
    // choice as they were.
    m_opened = choice;
    setState(State::Open);
}

void PortSession::close()
{
    // Closed even when closing has something to say (bytes the line never took).
    const auto showClosed = qScopeGuard([this] {
        // Runs on a throw too. The watch hears of the closing before waiting() is read for the new
        // state.
        m_replug->portClosed();
        setState(m_comm.GetPortOpen() ? State::Open : m_replug->waiting() ? State::WaitingForDevice : State::Closed);
        emit closed();
    });
    serial::closePort(m_comm);
}

void PortSession::chooseBaud(int baudRate)
{
    if (!chooseValue(*m_controls.baud, resources::kBaudSelector, baudRate))
        throw CommError(tr("控制台的串口不能以 %1 波特打开。").arg(baudRate));
}

void PortSession::reopenAt(int baudRate)
{
    // Chosen before closing: a rate the selector can't take throws while the port is still open.
    chooseBaud(baudRate);
    close();
    open();
}

void PortSession::openAt(int number, int baudRate)
{
    chooseBaud(baudRate);
    m_controls.port->setCurrentIndex(number - 1); // the rows are COM1 to COM16
    open();
}

void PortSession::deviceGone()
{
    // Said at once, not at the next write, and the port shown closed, so that
    // 打开 reopens it when the device is back (or the watch does).
    QString message = m_comm.disconnectMessage();
    // The identity and number are read, like the message, before close() lets go of the port.
    const serial::DeviceIdentity device = m_comm.deviceIdentity();
    const int number = m_comm.GetCommPort();
    close();
    // The message goes by pointer, so the watch can change it before it is thrown.
    if (!m_replug->deviceGone(device, number, &message))
        throw CommError(message);
    setState(State::WaitingForDevice);
}

bool PortSession::reopen(int number)
{
    // Kept so that a failed try puts the user's own text back in the selector.
    const QString before = m_controls.port->currentText();
    m_controls.port->setCurrentIndex(number - 1); // the rows are COM1 to COM16
    try {
        open();
        return true;
    } catch (const UserError &) {
        m_controls.port->setEditText(before);
        return false;
    }
}

} // namespace console
