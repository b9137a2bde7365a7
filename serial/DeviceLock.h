// One device, one holder. Before the port is opened the device is opened once
// more and locked with an exclusive flock(), which other serial tools and a
// second copy of this program see as taken, even when running as root (root
// passes TIOCEXCL and the lock files are named after the path used). The lock
// is tried before anything touches the line settings of a device that another
// program may be using.
#pragma once

#include "serial/PortMessages.h"

#include "serial/OpenFailure.h"

#include <QString>

namespace serial {

class DeviceLock {
public:
    // None: locked.
    using Result = OpenFailure;

    DeviceLock() = default;
    ~DeviceLock();
    DeviceLock(const DeviceLock &) = delete;
    DeviceLock &operator=(const DeviceLock &) = delete;

    Result acquire(const QString &path);
    void release();

    // The system's reason for the last failure.
    QString reason() const { return m_reason; }
    // The lock file that QSerialPort takes for the device (LCK..name in the
    // first lock folder it may use), and the process that wrote it.
    static QString lockFileOf(const QString &device);
    // The lock file that refused the last acquire: a live holder's, a stale one
    // it could not remove, or one of no known form.
    QString lockFile() const { return m_lockFile; }
    // Who may open the device at path, for a refusal's advice.
    static messages::DeviceAccess accessOf(const QString &path);

private:
    // A lock file of a live process refuses; a stale one is taken over where
    // permitted, so that the next opening may go on.
    Result checkLockFile(const QString &device);

    int m_fd = -1;
    QString m_reason;
    QString m_lockFile;
};

} // namespace serial
