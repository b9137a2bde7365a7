/*
 * Maps errno values and QSerialPort errors to one shared set of reasons, with Failed for the codes
 * not listed; StaleLock and UnknownLock come from neither mapping.
 */
#include "serial/OpenFailure.h"

#include <cerrno>

namespace serial {

OpenFailure failureOfErrno(int error)
{
    switch (error) {
    case 0:
        return OpenFailure::None;
    case ENOENT:
    case ENODEV:
    case ENXIO:
        return OpenFailure::NoDevice;
    case EACCES:
    case EPERM:
    case EROFS:
        return OpenFailure::NotPermitted;
    case EBUSY:
    // A lock request that is told not to wait fails with this code, so it counts as held, like
    // EBUSY.
    case EWOULDBLOCK:
        return OpenFailure::Held;
    case ENOTTY:
        return OpenFailure::NotTerminal;
    default:
        return OpenFailure::Failed;
    }
}

OpenFailure failureOfPortError(QSerialPort::SerialPortError error)
{
    switch (error) {
    case QSerialPort::NoError:
        return OpenFailure::None;
    case QSerialPort::PermissionError:
        return OpenFailure::Held;
    case QSerialPort::DeviceNotFoundError:
        return OpenFailure::NoDevice;
    case QSerialPort::UnsupportedOperationError:
        return OpenFailure::NotTerminal;
    default:
        return OpenFailure::Failed;
    }
}

} // namespace serial
