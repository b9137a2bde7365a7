#include "serial/CMSComm.h"

#include "serial/ArrivalPacing.h"
#include "serial/CommError.h"
#include "serial/PortDirectory.h"
#include "serial/PortMessages.h"
#include "serial/PortSettings.h"

#include <QFileInfo>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace msg = serial::messages;

namespace {

QString notFoundReason()
{
    return QString::fromLocal8Bit(std::strerror(ENOENT));
}

// The controls whose port is open.
QList<CMSComm *> &openPorts()
{
    static QList<CMSComm *> ports;
    return ports;
}

} // namespace

void CMSComm::closeOpenPortsAtExit()
{
    const QList<CMSComm *> ports = openPorts();
    for (CMSComm *comm : ports)
        comm->close();
}

CMSComm::CMSComm(QObject *parent)
    : QObject(parent)
{
    m_rest.setSingleShot(true);
    m_rest.setInterval(0);
    connect(&m_rest, &QTimer::timeout, this, [this] { onArrived(m_session); });
    m_pulse.setSingleShot(true);
    m_pulse.setTimerType(Qt::PreciseTimer); // a coarse one may end it 5 % early
    connect(&m_pulse, &QTimer::timeout, this, [this] {
        if (m_state == PortState::Open)
            (void)m_reader.setControlLine(serial::PortReader::ControlLine::DataTerminalReady, true);
        emit controlLinesChanged();
    });
    connect(&m_reader, &serial::PortReader::arrived, this, &CMSComm::onArrived);
    connect(&m_reader, &serial::PortReader::gone, this, &CMSComm::onGone);
    connect(&m_reader, &serial::PortReader::repeatStopped, this, [this](quint64 session, const QString &reason) {
        if (session != m_session || !m_repeating)
            return;
        m_repeating = false;
        emit repeatingStopped(msg::writeFailed(m_device, reason));
    });
    updatePacing();
}

CMSComm::~CMSComm()
{
    // The port closes with the control.
    close();
}

void CMSComm::SetCommPort(short number)
{
    if (GetPortOpen() && number != m_commPort)
        throw CommError(msg::alreadyOpen());
    m_commPort = number;
}

void CMSComm::SetInBufferSize(short size)
{
    m_inBufferSize = size;
    updatePacing();
}

void CMSComm::updatePacing()
{
    m_reader.setPacing(serial::coalesceMs(int(m_line.baudRate), int(m_inBufferSize)), m_inBufferSize);
}

void CMSComm::SetSettings(const QByteArray &settings)
{
    const std::optional<serial::LineSettings> line = serial::parsePortSettings(settings);
    if (!line)
        throw CommError(msg::invalidSettings(QString::fromLatin1(settings)));
    m_settings = settings;
    const QSerialPort::FlowControl flowControl = m_line.flowControl; // not part of the text
    m_line = *line;
    m_line.flowControl = flowControl;
    updatePacing();
    if (m_state == PortState::Open)
        applySettings();
}

void CMSComm::SetHandshaking(short handshaking)
{
    m_handshaking = handshaking;
    m_line.flowControl = handshaking == comRTS ? QSerialPort::HardwareControl
        : handshaking == comXOnXoff            ? QSerialPort::SoftwareControl
                                               : QSerialPort::NoFlowControl;
    if (m_state == PortState::Open)
        applySettings();
}

void CMSComm::applySettings()
{
    if (const std::optional<QString> refused = m_reader.applySettings(m_line))
        throw CommError(msg::openFailed(m_device, *refused));
}

void CMSComm::SetDTREnable(bool on)
{
    m_pulse.stop();
    m_dtrEnable = on;
    setControlLine(serial::PortReader::ControlLine::DataTerminalReady, on);
}

void CMSComm::SetRTSEnable(bool on)
{
    m_rtsEnable = on;
    setControlLine(serial::PortReader::ControlLine::RequestToSend, on);
}

void CMSComm::PulseDTR(int milliseconds)
{
    if (m_state == PortState::Closed)
        throw CommError(msg::notOpen());
    if (m_pulse.isActive())
        return;
    setControlLine(serial::PortReader::ControlLine::DataTerminalReady, false);
    m_dtrEnable = true;
    m_pulse.start(milliseconds);
}

void CMSComm::setControlLine(serial::PortReader::ControlLine line, bool on)
{
    if (m_state != PortState::Open)
        return;
    if (const std::optional<QString> refused = m_reader.setControlLine(line, on))
        throw CommError(msg::controlLineRefused(
            m_device,
            line == serial::PortReader::ControlLine::DataTerminalReady ? QStringLiteral("DTR") : QStringLiteral("RTS"),
            *refused));
}

std::optional<serial::PortReader::ControlLines> CMSComm::controlLines(QString *reason) const
{
    if (m_state != PortState::Open) {
        if (reason)
            *reason = msg::notOpen();
        return std::nullopt;
    }
    return m_reader.controlLines(reason);
}

void CMSComm::SetPortOpen(bool open)
{
    if (open == GetPortOpen()) {
        if (open)
            throw CommError(msg::alreadyOpen());
        return;
    }
    if (open) {
        this->open();
        return;
    }
    // Closing drops what the line has not taken yet: said, never silently.
    const QString device = m_device;
    const bool disconnected = m_state == PortState::Gone;
    const qint64 unsent = close();
    if (unsent > 0 && !disconnected)
        throw CommError(msg::closedWithUnsent(device, unsent));
}

void CMSComm::open()
{
    const serial::PortAssignment port = m_ports.refreshFor(m_commPort);
    if (port.device.isEmpty() && !port.goneDevice.isEmpty())
        throw CommError(msg::missingDevice(m_commPort, port.goneDevice, notFoundReason()));
    if (port.device.isEmpty())
        throw CommError(msg::noDevice(m_commPort));

#ifdef Q_OS_WIN
    const QString device = port.device;
#else
    // Every name of a device must take the same locks: open it by its real path.
    const QString device = QFileInfo(port.device).canonicalFilePath();
    if (device.isEmpty())
        throw CommError(msg::missingDevice(m_commPort, port.device, notFoundReason()));
#endif

    if (const serial::OpenFailure failure = m_lock.acquire(device); failure != serial::OpenFailure::None)
        refuseOpening(failure, device, m_lock.reason());

    const serial::PortReader::Opening opening = m_reader.open(device, m_line);
    if (opening.error != QSerialPort::NoError) {
        m_lock.release();
        refuseOpening(serial::failureOfPortError(opening.error), device, opening.reason);
    }
    m_session = opening.session;
    m_device = device;
    m_identity = serial::identitiesOf({port}).constFirst();
    m_disconnectMessage.clear();
    m_queuedBytes = 0;
    m_state = PortState::Open;
    openPorts().append(this);
    // What the user asked of the lines holds for every opening. A device
    // without them (a pseudo-terminal) still opens: the menu shows it has none.
    if (m_dtrEnable)
        (void)m_reader.setControlLine(serial::PortReader::ControlLine::DataTerminalReady, *m_dtrEnable);
    if (m_rtsEnable)
        (void)m_reader.setControlLine(serial::PortReader::ControlLine::RequestToSend, *m_rtsEnable);
    // Registered once the list exists, so that it runs before the list goes.
    static const bool closedAtExit = std::atexit(closeOpenPortsAtExit) == 0;
    Q_UNUSED(closedAtExit);
}

void CMSComm::refuseOpening(serial::OpenFailure failure, const QString &device, const QString &reason) const
{
    using serial::OpenFailure;
    switch (failure) {
    case OpenFailure::NoDevice:
        throw CommError(msg::missingDevice(m_commPort, device, reason));
    case OpenFailure::NotPermitted:
        throw CommError(msg::notPermitted(device, reason, serial::DeviceLock::accessOf(device)));
    case OpenFailure::Held:
        throw CommError(msg::heldByOther(device, reason));
    case OpenFailure::NotTerminal:
        throw CommError(msg::notTerminal(m_commPort, device, reason));
    case OpenFailure::StaleLock:
        throw CommError(msg::staleLock(device, m_lock.lockFile(), reason));
    case OpenFailure::UnknownLock:
        throw CommError(msg::unknownLock(device, m_lock.lockFile(), reason));
    case OpenFailure::None: // a failure that says nothing is still one
    case OpenFailure::Failed:
        break;
    }
    throw CommError(msg::openFailed(device, reason));
}

qint64 CMSComm::close()
{
    const qint64 unsent = m_reader.close();
    m_repeating = false;
    m_session = 0;
    m_lock.release();
    m_device.clear();
    m_identity = {};
    m_disconnectMessage.clear();
    m_queuedBytes = 0;
    m_rest.stop();
    m_pulse.stop();
    m_state = PortState::Closed;
    openPorts().removeOne(this);
    return unsent;
}

QByteArray CMSComm::GetInput()
{
    if (m_state == PortState::Closed)
        throw CommError(msg::notOpen());
    // At most a receive buffer's worth a time, as the control has always given
    // it; what stays is raised again at once. Of a device that went away, all.
    const qsizetype most = m_inputLen > 0 ? m_inputLen
        : m_state == PortState::Gone      ? 0
                                          : std::max<qsizetype>(m_inBufferSize, 1);
    qsizetype left = 0;
    QByteArray bytes = m_reader.take(most, &left, &m_inputArrivals);
    if (left > 0 && !m_reader.waitsToAnnounce())
        m_rest.start();
    return bytes;
}

void CMSComm::SetOutput(QByteArrayView bytes)
{
    if (m_state == PortState::Closed)
        throw CommError(msg::notOpen());
    if (m_state == PortState::Gone)
        throw CommError(m_disconnectMessage);

    // One write: the bytes go into the queue whole and straight on to the
    // device, as far as it takes them now; the rest follows from the reader's
    // thread.
    const serial::PortReader::Written written = m_reader.write(bytes);
    m_queuedBytes = (written.queueWasEmpty ? 0 : m_queuedBytes) + bytes.size();
    if (written.gone)
        dropDevice(written.goneReason, written.unsent);
    if (m_state == PortState::Gone)
        throw CommError(m_disconnectMessage);
    if (written.written != bytes.size())
        throw CommError(msg::writeFailed(m_device, written.reason));
}

void CMSComm::StartRepeating(QByteArrayView bytes, int intervalMs)
{
    if (m_state == PortState::Closed)
        throw CommError(msg::notOpen());
    if (m_state == PortState::Gone)
        throw CommError(m_disconnectMessage);
    m_repeating = true;
    m_reader.startRepeating(bytes.toByteArray(), intervalMs);
}

void CMSComm::StopRepeating()
{
    if (!m_repeating)
        return;
    m_repeating = false;
    m_reader.stopRepeating();
}

// The reader has paced its announcement (serial/ArrivalPacing.h).
void CMSComm::onArrived(quint64 session)
{
    if (session != m_session || m_state == PortState::Closed)
        return;
    raiseReceive();
}

void CMSComm::raiseReceive()
{
    m_reader.arrivalSeen(); // before looking, so that nothing that comes after is missed
    if (m_rThreshold > 0 && m_reader.waiting() >= m_rThreshold) {
        m_commEvent = comEvReceive;
        emit OnComm();
    }
}

void CMSComm::onGone(quint64 session, const QString &reason, qint64 unsent)
{
    if (session != m_session || m_state == PortState::Gone) // a write may have met the hang-up first and said it
        return;
    dropDevice(reason, unsent);
    QTimer::singleShot(0, this, &CMSComm::reportGone);
}

// Bytes that came before the hang-up are taken before it is told.
void CMSComm::reportGone()
{
    if (!isDisconnected())
        return;
    const qsizetype waiting = m_reader.waiting();
    if (m_rThreshold > 0 && waiting >= m_rThreshold) {
        m_commEvent = comEvReceive;
        emit OnComm();
        if (!isDisconnected())
            return;
        if (m_reader.waiting() > 0 && m_reader.waiting() < waiting) {
            QTimer::singleShot(0, this, &CMSComm::reportGone);
            return;
        }
    }
    m_commEvent = comEventDisconnected;
    emit OnComm();
}

// The device went away; the reader has stopped listening to it. Remember what
// to tell the user. The port stays open to the caller until it closes it.
void CMSComm::dropDevice(const QString &reason, qint64 unsent)
{
    if (m_state != PortState::Open)
        return;
    m_state = PortState::Gone;
    // A periodic send writes on the reader's thread, past the count of the
    // sends queued here: what it left unsent is all that is known of it.
    m_disconnectMessage = unsent > 0 ? msg::writeCutOff(m_device, reason, std::max(m_queuedBytes, unsent), unsent)
                                     : msg::disconnected(m_device, reason);
    // The repeat ends with the device; the disconnect itself is said once,
    // by the port's event, and the periodic send ends as the port closes.
    if (m_repeating) {
        m_repeating = false;
        m_reader.stopRepeating();
    }
}
