/*
 * Finds out whether a serial device is free and holds it for the caller. On Unix acquire consults
 * the lock file first, then opens the device on a descriptor of its own, checks that it is a
 * terminal and not in exclusive mode, and takes a flock; the descriptor stays in m_fd until
 * release. A refusal leaves its cause in m_reason and, when a lock file refused, the path in
 * m_lockFile; both last until the next acquire clears them. On other systems acquire just reports
 * success and release does nothing.
 */
#include "serial/DeviceLock.h"

#include "serial/LockFile.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <vector>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#endif

namespace serial {

DeviceLock::~DeviceLock()
{
    release();
}

#ifdef Q_OS_UNIX

namespace {

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

QString DeviceLock::lockFileOf(const QString &device)
{
    // As QSerialPort names and places it: "pts/3" becomes LCK..pts_3.
    QString name = device;
    if (name.startsWith(QLatin1String("/dev/")))
        name.remove(0, 5);
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    name.prepend(QLatin1String("/LCK.."));
    const QStringList folders{QStringLiteral("/var/lock"),
                              QStringLiteral("/etc/locks"),
                              QStringLiteral("/var/spool/locks"),
                              QStringLiteral("/var/spool/uucp"),
                              QStringLiteral("/tmp"),
                              QStringLiteral("/var/tmp"),
                              QStringLiteral("/var/lock/lockdev"),
                              QStringLiteral("/run/lock"),
                              QStandardPaths::writableLocation(QStandardPaths::TempLocation)};
    for (const QString &folder : folders) {
        const QFileInfo info(folder);
        // A readable folder that cannot be written still counts when the lock file is already in
        // it, so that a lock left there by another program is seen.
        if (info.isReadable() && (QFile::exists(folder + name) || info.isWritable()))
            return folder + name;
    }
    return {};
}

DeviceLock::Result DeviceLock::checkLockFile(const QString &device)
{
    const QString path = lockFileOf(device);
    // With no usable lock folder there is no file to consult, and the checks on the device itself
    // decide.
    if (path.isEmpty())
        return Result::None;
    const LockFileReading lock = readLockFile(path);
    switch (lock.kind) {
    case LockFileReading::Absent:
        return Result::None;
    case LockFileReading::Unknown:
        m_reason = lock.detail;
        m_lockFile = path;
        return Result::UnknownLock;
    case LockFileReading::Holder:
        break;
    }
    if (processLives(lock.pid)) {
        // Whatever program wrote it: QSerialPort's own lock would judge another
        // program's lock stale by its name and take it over.
        m_reason = messages::lockFileHolder(path, lock.pid);
        m_lockFile = path;
        return Result::Held;
    }
    // Its process is gone: the lock is stale and nobody holds the device.
    if (::unlink(QFile::encodeName(path).constData()) == 0 || errno == ENOENT)
        return Result::None;
    m_reason = systemReason(errno);
    m_lockFile = path;
    return Result::StaleLock;
}

DeviceLock::Result DeviceLock::acquire(const QString &path)
{
    // An flock conflicts between separate opens even within one process, so a second call for the
    // same device would otherwise be refused by this object's own lock.
    release();
    m_reason.clear();
    m_lockFile.clear();
    if (const Result stale = checkLockFile(path); stale != Result::None)
        return stale;
    // O_NONBLOCK keeps the open from waiting for a carrier, O_NOCTTY keeps the device from
    // becoming the controlling terminal, and O_CLOEXEC keeps programs started later from
    // inheriting the descriptor and the lock with it.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        m_reason = systemReason(error);
        return failureOfErrno(error);
    }
    if (!::isatty(fd)) {
        m_reason = systemReason(ENOTTY);
        ::close(fd);
        return failureOfErrno(ENOTTY);
    }
    // A holder that set exclusive mode only: root passes it, so ask.
    int exclusive = 0;
    // Where the system does not support this request the call fails, and the flock below decides
    // alone.
    if (::ioctl(fd, TIOCGEXCL, &exclusive) == 0 && exclusive) {
        m_reason = QStringLiteral("exclusive mode, TIOCEXCL");
        ::close(fd);
        return Result::Held;
    }
    // LOCK_NB makes a lock held elsewhere fail at once instead of blocking the caller.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first, because the calls that follow, close among them, may change errno.
        const int error = errno;
        m_reason = systemReason(error);
        ::close(fd);
        return failureOfErrno(error);
    }
    m_fd = fd;
    return Result::None;
}

messages::DeviceAccess DeviceLock::accessOf(const QString &path)
{
    messages::DeviceAccess access;
    struct stat info { };
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return access;
    // Keeps the nine permission bits only: a character device's 020660 becomes 0660.
    access.mode = info.st_mode & 0777;
    if (const passwd *owner = ::getpwuid(info.st_uid))
        access.owner = QString::fromLocal8Bit(owner->pw_name);
    else
        access.owner = QString::number(info.st_uid);
    if (const group *deviceGroup = ::getgrgid(info.st_gid))
        access.group = QString::fromLocal8Bit(deviceGroup->gr_name);
    else
        access.group = QString::number(info.st_gid);
    // The groups of this process: those of the session, as the kernel checks them.
    access.userInGroup = ::getegid() == info.st_gid;
    // A size of 0 asks only for the number of groups, which sizes the vector for the second call.
    // The effective group is compared separately above because the list need not contain it.
    const int count = ::getgroups(0, nullptr);
    std::vector<gid_t> groups(static_cast<size_t>(std::max(count, 0)));
    if (count > 0 && ::getgroups(count, groups.data()) == count)
        access.userInGroup = access.userInGroup || std::find(groups.begin(), groups.end(), info.st_gid) != groups.end();
    return access;
}

void DeviceLock::release()
{
    if (m_fd >= 0) {
        ::close(m_fd); // closing drops the lock
        m_fd = -1;
    }
}

#else

messages::DeviceAccess DeviceLock::accessOf(const QString &)
{
    return {};
}

QString DeviceLock::lockFileOf(const QString &)
{
    return {};
}

// Windows opens serial devices for one holder only by itself.
DeviceLock::Result DeviceLock::acquire(const QString &)
{
    m_reason.clear();
    return Result::None;
}

void DeviceLock::release()
{
}

#endif

} // namespace serial
