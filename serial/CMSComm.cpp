#include "serial/CMSComm.h"

#include "serial/ArrivalPacing.h"
#include "serial/CommError.h"
#include "serial/PortDirectory.h"
#include "serial/PortMessages.h"
#include "serial/PortSettings.h"

#include <QFileInfo>
#include <QTimer>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#ifdef Q_OS_UNIX
#include <poll.h>
#include <sys/ioctl.h>
#else
#include <windows.h>
#endif

namespace msg = serial::messages;

namespace {

// Whether the device behind an open port has gone: unplugged, or the far end of
// a pseudo-terminal closed. A full transmit queue also reports a resource
// error, but leaves the line as it was.
bool deviceGone(QSerialPort &port, QSerialPort::SerialPortError error)
{
#ifdef Q_OS_UNIX
    Q_UNUSED(error);
    pollfd descriptor{static_cast<int>(port.handle()), POLLIN | POLLOUT, 0};
    if (descriptor.fd < 0 || ::poll(&descriptor, 1, 0) < 0)
        return true;
    return descriptor.revents & (POLLHUP | POLLERR | POLLNVAL);
#else
    Q_UNUSED(port);
    return error == QSerialPort::ResourceError;
#endif
}

QString hangUpReason(const QSerialPort &port)
{
#ifdef Q_OS_UNIX
    Q_UNUSED(port);
    return QString::fromLocal8Bit(std::strerror(EIO));
#else
    return port.errorString();
#endif
}

// Bytes the system has taken from the port but not yet put on the wire (the
// driver's transmit buffer); 0 where it does not say.
qint64 systemOutputQueue(const QSerialPort &port)
{
#ifdef Q_OS_UNIX
    int queued = 0;
    return port.isOpen() && ::ioctl(int(port.handle()), TIOCOUTQ, &queued) == 0 ? qMax(queued, 0) : 0;
#else
    DWORD errors = 0;
    COMSTAT status{};
    return port.isOpen() && ClearCommError(port.handle(), &errors, &status) ? qint64(status.cbOutQue) : 0;
#endif
}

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
    m_port.setParent(this); // found among the control's children, as its signals are watched
    m_port.setReadBufferSize(m_inBufferSize);
    m_coalesce.setSingleShot(true);
    m_coalesce.setTimerType(Qt::PreciseTimer);
    connect(&m_coalesce, &QTimer::timeout, this, &CMSComm::raiseReceive);
    connect(&m_port, &QSerialPort::readyRead, this, &CMSComm::onReadyRead);
    connect(&m_port, &QSerialPort::errorOccurred, this, &CMSComm::onError);
}

CMSComm::~CMSComm()
{
    // The port closes with the control.
    close();
}

void CMSComm::SetCommPort(short number)
{
    if (m_portOpen && number != m_commPort)
        throw CommError(msg::alreadyOpen());
    m_commPort = number;
}

void CMSComm::SetInBufferSize(short size)
{
    m_inBufferSize = size;
    m_port.setReadBufferSize(std::max<short>(size, 0));
}

void CMSComm::SetSettings(const QByteArray &settings)
{
    if (!serial::parsePortSettings(settings))
        throw CommError(msg::invalidSettings(QString::fromLatin1(settings)));
    m_settings = settings;
    if (m_port.isOpen())
        applySettings();
}

void CMSComm::applySettings()
{
    const serial::LineSettings line = *serial::parsePortSettings(m_settings);
    const bool applied = m_port.setBaudRate(line.baudRate) && m_port.setParity(line.parity)
        && m_port.setDataBits(line.dataBits) && m_port.setStopBits(line.stopBits);
    if (!applied && m_port.isOpen())
        throw CommError(msg::openFailed(m_device, m_port.errorString()));
}

void CMSComm::SetPortOpen(bool open)
{
    if (open == m_portOpen) {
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
    const qint64 unsent = m_disconnected ? 0 : m_port.bytesToWrite() + systemOutputQueue(m_port);
    close();
    if (unsent > 0)
        throw CommError(msg::closedWithUnsent(device, unsent));
}

void CMSComm::open()
{
    const serial::PortAssignment port = serial::portFor(m_commPort);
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

    m_port.setPortName(device);
    applySettings();
    if (!m_port.open(QIODevice::ReadWrite)) {
        const QSerialPort::SerialPortError error = m_port.error();
        const QString reason = m_port.errorString();
        m_port.clearError();
        m_lock.release();
        refuseOpening(serial::failureOfPortError(error), device, reason);
    }
    // What waited on the line before this opening belongs to no one.
    m_port.clear(QSerialPort::Input);
    m_device = device;
    m_disconnected = false;
    m_disconnectMessage.clear();
    m_queuedBytes = 0;
    m_portOpen = true;
    openPorts().append(this);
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

void CMSComm::close()
{
    if (m_port.isOpen())
        m_port.close();
    m_port.clearError();
    m_lock.release();
    m_device.clear();
    m_disconnected = false;
    m_disconnectMessage.clear();
    m_queuedBytes = 0;
    m_dropPending = false;
    m_coalesce.stop();
    m_stash.clear();
    m_lastArrival.invalidate();
    m_portOpen = false;
    openPorts().removeOne(this);
}

QByteArray CMSComm::GetInput()
{
    if (!m_portOpen)
        throw CommError(msg::notOpen());
    if (!m_stash.isEmpty()) {
        const qsizetype take = m_inputLen > 0 ? std::min<qsizetype>(m_inputLen, m_stash.size()) : m_stash.size();
        const QByteArray bytes = m_stash.first(take);
        m_stash.remove(0, take);
        return bytes;
    }
    if (!m_port.isOpen())
        return {};
    return m_inputLen > 0 ? m_port.read(m_inputLen) : m_port.readAll();
}

void CMSComm::SetOutput(QByteArrayView bytes)
{
    if (!m_portOpen)
        throw CommError(msg::notOpen());
    if (m_disconnected)
        throw CommError(m_disconnectMessage);

    // One write: the bytes go into the queue whole and straight on to the
    // device, as far as it takes them now; the rest follows from the event loop.
    if (m_port.bytesToWrite() == 0)
        m_queuedBytes = 0;
    m_queuedBytes += bytes.size();
    m_writing = true;
    const qint64 written = m_port.write(bytes.data(), bytes.size());
    if (written == bytes.size())
        m_port.flush();
    m_writing = false;
    if (m_dropPending) {
        m_dropPending = false;
        m_port.close();
        m_lock.release();
    }

    if (m_disconnected)
        throw CommError(m_disconnectMessage);
    if (written != bytes.size())
        throw CommError(msg::writeFailed(m_device, m_port.errorString()));
}

void CMSComm::onReadyRead()
{
    const bool afterQuiet = !m_lastArrival.isValid() || m_lastArrival.elapsed() > serial::kQuietLineMs;
    m_lastArrival.start();
    const bool bufferFull = m_port.readBufferSize() > 0 && m_port.bytesAvailable() >= m_port.readBufferSize();
    const int waitMs = serial::coalesceMs(int(m_port.baudRate()), int(m_port.readBufferSize()));
    if (afterQuiet || bufferFull || waitMs == 0) {
        m_coalesce.stop();
        raiseReceive();
    } else if (!m_coalesce.isActive()) {
        m_coalesce.start(waitMs);
    }
}

void CMSComm::raiseReceive()
{
    if (m_rThreshold > 0 && m_port.bytesAvailable() + m_stash.size() >= m_rThreshold) {
        m_commEvent = comEvReceive;
        emit OnComm();
    }
}

void CMSComm::onError(QSerialPort::SerialPortError error)
{
    switch (error) {
    case QSerialPort::ReadError:
    case QSerialPort::ResourceError:
    case QSerialPort::WriteError:
        if (m_port.isOpen() && deviceGone(m_port, error)) {
            // What reading a hung-up line gives; QSerialPort's own text then is
            // often that of a later ioctl and misleads.
            dropDevice(hangUpReason(m_port));
        } else {
            // A full transmit queue: the bytes stay queued and go when the
            // line takes them.
            m_port.clearError();
        }
        return;
    case QSerialPort::NoError: // reported at the start of every opening
    case QSerialPort::DeviceNotFoundError:
    case QSerialPort::PermissionError:
    case QSerialPort::OpenError:
    case QSerialPort::NotOpenError:
    case QSerialPort::UnsupportedOperationError:
    case QSerialPort::TimeoutError:
    case QSerialPort::UnknownError:
        // Errors of an opening are raised by open(); the others leave the line as it is.
        return;
    }
}

// The device went away: stop listening at once (Qt reports the hang-up again on
// every turn of the event loop otherwise), remember what to tell the user, and
// report the event; a write under way raises it itself. The port stays open to
// the caller until it closes it.
void CMSComm::dropDevice(const QString &reason)
{
    if (!m_portOpen || m_disconnected)
        return;
    m_disconnected = true;
    // What the system still held never reached the far end either.
    const qint64 unsent = m_port.bytesToWrite() + (m_port.bytesToWrite() > 0 ? systemOutputQueue(m_port) : 0);
    m_disconnectMessage = unsent > 0 ? msg::writeCutOff(m_device, reason, m_queuedBytes, unsent)
                                     : msg::disconnected(m_device, reason);
    // Bytes that waited to be taken are not lost with the device: they are
    // taken before the hang-up is reported.
    m_coalesce.stop();
    m_stash += m_port.readAll();
    if (!m_stash.isEmpty())
        QTimer::singleShot(0, this, &CMSComm::raiseReceive);
    if (m_writing) {
        m_dropPending = true; // QSerialPort is in the middle of the write: close after it
        return;
    }
    m_port.close();
    m_lock.release();
    QTimer::singleShot(0, this, [this] {
        if (!isDisconnected())
            return;
        m_commEvent = comEventDisconnected;
        emit OnComm();
    });
}
