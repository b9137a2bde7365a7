#include "serial/PortDevice.h"

#include <QSerialPort>

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/ioctl.h>

namespace serial {

std::optional<QString> goneReason(const QSerialPort &port)
{
    pollfd descriptor{static_cast<int>(port.handle()), POLLIN | POLLOUT, 0};
    if (descriptor.fd >= 0 && ::poll(&descriptor, 1, 0) >= 0 && !(descriptor.revents & (POLLHUP | POLLERR | POLLNVAL)))
        return std::nullopt;
    // What reading a hung-up line gives; QSerialPort's own text then is often
    // that of a later ioctl and misleads.
    return QString::fromLocal8Bit(std::strerror(EIO));
}

qint64 systemOutputQueue(const QSerialPort &port)
{
    if (!port.isOpen())
        return 0;
    int queued = 0;
    return ::ioctl(int(port.handle()), TIOCOUTQ, &queued) == 0 ? qMax(queued, 0) : 0;
}

// A hang-up always wakes the port here: nothing to look at on a clock.
struct UnplugWatch::Clock { };

UnplugWatch::UnplugWatch(QSerialPort *port, std::function<void(const QString &)>)
    : QObject(port)
{
}

UnplugWatch::~UnplugWatch() = default;

void UnplugWatch::portOpened()
{
}

void UnplugWatch::portClosed()
{
}

} // namespace serial
