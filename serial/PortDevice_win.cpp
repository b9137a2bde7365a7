#include "serial/PortDevice.h"

#include <QSerialPort>
#include <QSerialPortInfo>
#include <QTimer>

#include <algorithm>
#include <windows.h>

namespace serial {
namespace {

// How often an open port is looked at: an unplug is said within this.
constexpr int kWatchIntervalMs = 500;

bool listed(const QString &portName)
{
    const QList<QSerialPortInfo> ports = QSerialPortInfo::availablePorts();
    return std::any_of(ports.cbegin(), ports.cend(), [&](const QSerialPortInfo &port) {
        return port.portName().compare(portName, Qt::CaseInsensitive) == 0;
    });
}

} // namespace

std::optional<QString> goneReason(const QSerialPort &port)
{
    // A removed device fails every call on its handle (ERROR_ACCESS_DENIED,
    // ERROR_BAD_COMMAND, ERROR_GEN_FAILURE, ERROR_DEVICE_REMOVED by driver);
    // one that is there answers this one.
    DWORD errors = 0;
    COMSTAT status{};
    if (ClearCommError(port.handle(), &errors, &status))
        return std::nullopt;
    const int code = int(GetLastError());
    return port.error() != QSerialPort::NoError ? port.errorString() : qt_error_string(code);
}

qint64 systemOutputQueue(const QSerialPort &port)
{
    if (!port.isOpen())
        return 0;
    DWORD errors = 0;
    COMSTAT status{};
    return ClearCommError(port.handle(), &errors, &status) ? qint64(status.cbOutQue) : 0;
}

struct UnplugWatch::Clock {
    QTimer *timer = nullptr; // a child of the watch: it moves to the reader's thread with the port
    bool listedAtOpen = false; // a port missing from the list at opening proves nothing by its absence
};

UnplugWatch::UnplugWatch(QSerialPort *port, std::function<void(const QString &)> gone)
    : QObject(port)
    , m_clock(std::make_unique<Clock>())
{
    m_clock->timer = new QTimer(this);
    m_clock->timer->setInterval(kWatchIntervalMs);
    connect(m_clock->timer, &QTimer::timeout, this, [this, port, gone = std::move(gone)] {
        if (!port->isOpen()) {
            m_clock->timer->stop();
            return;
        }
        if (const std::optional<QString> reason = goneReason(*port))
            gone(*reason);
        else if (m_clock->listedAtOpen && !listed(port->portName()))
            gone(qt_error_string(ERROR_DEVICE_REMOVED));
    });
}

UnplugWatch::~UnplugWatch() = default;

void UnplugWatch::portOpened()
{
    m_clock->listedAtOpen = listed(static_cast<QSerialPort *>(parent())->portName());
    m_clock->timer->start();
}

void UnplugWatch::portClosed()
{
    m_clock->timer->stop();
}

} // namespace serial
