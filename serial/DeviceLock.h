// One device, one holder. Before the port is opened the device is opened once
// more and locked with an exclusive flock(), which other serial tools and a
// second copy of this program see as taken, even when running as root (root
// passes TIOCEXCL and the lock files are named after the path used). The lock
// is tried before anything touches the line settings of a device that another
// program may be using.
#pragma once

#include "serial/PortMessages.h"

#include <QString>

namespace serial {

class DeviceLock {
public:
    enum class Result {
        Locked,
        NoDevice,     // nothing at the path, or a device without hardware
        NotPermitted, // the user may not open it
        Held,         // another program holds it
        NotTerminal,  // it is no serial device
        Failed,       // any other reason
    };

    DeviceLock() = default;
    ~DeviceLock();
    DeviceLock(const DeviceLock &) = delete;
    DeviceLock &operator=(const DeviceLock &) = delete;

    Result acquire(const QString &path);
    void release();

    // The system's reason for the last failure.
    QString reason() const { return m_reason; }
    // Who may open the device at path, for a refusal's advice.
    static messages::DeviceAccess accessOf(const QString &path);

private:
    int m_fd = -1;
    QString m_reason;
};

} // namespace serial
