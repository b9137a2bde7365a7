// What the user reads when the port control refuses: what failed, the device,
// the system's reason, and what to do.
#pragma once

#include <QString>

namespace serial::messages {

QString notOpen();
QString alreadyOpen();
QString invalidSettings(const QString &settings);
QString noDevice(int number);
QString missingDevice(int number, const QString &device, const QString &reason);
// Who may open a device, as far as its owner, group and mode tell.
struct DeviceAccess {
    QString owner;
    QString group;
    unsigned mode = 0; // the permission bits, 0660 say
    bool userInGroup = false; // the user is a member of the device's group
};
QString notPermitted(const QString &device, const QString &reason, const DeviceAccess &access);
QString heldByOther(const QString &device, const QString &reason);
// The reason a live process's lock file gives.
QString lockFileHolder(const QString &lockFile, qint64 pid);
QString unknownLock(const QString &device, const QString &lockFile, const QString &detail);
QString staleLock(const QString &device, const QString &lockFile, const QString &reason);
QString notTerminal(int number, const QString &device, const QString &reason);
QString openFailed(const QString &device, const QString &reason);
QString disconnected(const QString &device, const QString &reason);
// A send of total bytes cut off with at least unsent of them never sent.
QString writeCutOff(const QString &device, const QString &reason, qint64 total, qint64 unsent);
QString closedWithUnsent(const QString &device, qint64 unsent);
QString writeFailed(const QString &device, const QString &reason);
// A modem control line ("DTR", "RTS") that the device did not take.
QString controlLineRefused(const QString &device, const QString &line, const QString &reason);

} // namespace serial::messages
