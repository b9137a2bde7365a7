#include "serial/DeviceLock.h"

#include <QFile>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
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

DeviceLock::Result DeviceLock::acquire(const QString &path)
{
    release();
    m_reason.clear();
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        m_reason = systemReason(error);
        switch (error) {
        case ENOENT:
        case ENODEV:
        case ENXIO:
            return Result::NoDevice;
        case EACCES:
        case EPERM:
        case EROFS:
            return Result::NotPermitted;
        case EBUSY:
            return Result::Held;
        default:
            return Result::Failed;
        }
    }
    if (!::isatty(fd)) {
        m_reason = systemReason(ENOTTY);
        ::close(fd);
        return Result::NotTerminal;
    }
    // A holder that set exclusive mode only: root passes it, so ask.
    int exclusive = 0;
    if (::ioctl(fd, TIOCGEXCL, &exclusive) == 0 && exclusive) {
        m_reason = QStringLiteral("exclusive mode, TIOCEXCL");
        ::close(fd);
        return Result::Held;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        m_reason = systemReason(error);
        ::close(fd);
        return error == EWOULDBLOCK ? Result::Held : Result::Failed;
    }
    m_fd = fd;
    return Result::Locked;
}

void DeviceLock::release()
{
    if (m_fd >= 0) {
        ::close(m_fd); // closing drops the lock
        m_fd = -1;
    }
}

#else

// Windows opens serial devices for one holder only by itself.
DeviceLock::Result DeviceLock::acquire(const QString &)
{
    m_reason.clear();
    return Result::Locked;
}

void DeviceLock::release() {}

#endif

} // namespace serial
