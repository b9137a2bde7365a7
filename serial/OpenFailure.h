// Why a device could not be opened, as the messages tell it, and the one place
// that classifies the system's and Qt's failures into those reasons.
#pragma once

#include <QSerialPort>

namespace serial {

enum class OpenFailure {
    None,
    NoDevice, // nothing at the path, or a device without hardware
    NotPermitted, // the user may not open it
    Held, // another program holds it
    NotTerminal, // it is no serial device
    StaleLock, // a lock file of a process that is gone, which this user cannot remove
    UnknownLock, // something in the lock file's place that is no lock file of a known form
    Failed, // any other reason
};

// A failed open() of the device, by its errno.
OpenFailure failureOfErrno(int error);
// A failed QSerialPort::open() of a device that this program could open itself
// just before: a permission error then is the lock of another program.
OpenFailure failureOfPortError(QSerialPort::SerialPortError error);

} // namespace serial
