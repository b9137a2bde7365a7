#include "console/CaptureFile.h"

#include <QDir>
#include <QFile>
#include <QThreadPool>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace console {
namespace {

QString reason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Who holds a lock on the file: "name, 进程 PID" from the system's list of
// locks, or empty where it does not say.
QString lockHolder(const struct stat &file)
{
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return {};
    // "1: FLOCK  ADVISORY  WRITE 4711 08:01:123456 0 EOF"
    for (const QByteArray &line : locks.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 6 || fields[1] != "FLOCK")
            continue;
        const QList<QByteArray> id = fields[5].split(':');
        bool ok = id.size() == 3;
        const unsigned devMajor = ok ? id[0].toUInt(&ok, 16) : 0;
        const unsigned devMinor = ok ? id[1].toUInt(&ok, 16) : 0;
        const qulonglong inode = ok ? id[2].toULongLong(&ok) : 0;
        if (!ok || devMajor != major(file.st_dev) || devMinor != minor(file.st_dev) || inode != file.st_ino)
            continue;
        QFile name(QStringLiteral("/proc/%1/comm").arg(QString::fromLatin1(fields[4])));
        const QString program =
            name.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(name.readAll().trimmed()) : QString();
        return CaptureFile::tr("%1，进程 %2")
            .arg(program.isEmpty() ? CaptureFile::tr("未知程序") : program, QString::fromLatin1(fields[4]));
    }
    return {};
}

} // namespace

bool CaptureFile::isOpen() const
{
    return m_fd >= 0;
}

QString CaptureFile::open(const QString &path, bool replace)
{
    close();
    const QString shown = QDir::toNativeSeparators(path);
    const auto notRegular = [&] {
        return tr("无法记录到“%1”：它不是普通文件（是管道、设备或文件夹）。记录只写入普通文件，请另选一个文件。")
            .arg(shown);
    };
    // O_NOFOLLOW: a link planted where the file should be is refused, not
    // followed. O_NONBLOCK: a pipe without a reader is refused at once instead
    // of holding the window until one comes.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) {
        const int error = errno;
        return error == ENXIO || error == EISDIR ? notRegular()
                                                 : tr("无法记录到文件“%1”：%2").arg(shown, reason(error));
    }
    struct stat file { };
    if (::fstat(fd, &file) != 0 || !S_ISREG(file.st_mode)) {
        ::close(fd);
        return notRegular();
    }
    // Two consoles appending to one file would mix their lines.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        const QString holder = error == EWOULDBLOCK ? lockHolder(file) : QString();
        ::close(fd);
        if (error != EWOULDBLOCK)
            return tr("无法记录到文件“%1”：%2").arg(shown, reason(error));
        return tr("无法记录到文件“%1”：另一个程序（%"
                  "2）正在记录到这个文件，两处同时写入会把行混在一起。请另选一个文件。")
            .arg(shown, holder.isEmpty() ? tr("未知程序") : holder);
    }
    if ((replace && ::ftruncate(fd, 0) != 0) || ::fcntl(fd, F_SETFL, O_WRONLY | O_APPEND) != 0) {
        const int error = errno;
        ::close(fd);
        return tr("无法记录到文件“%1”：%2").arg(shown, reason(error));
    }
    m_fd = fd;
    m_path = path;
    return {};
}

QString CaptureFile::write(QByteArrayView bytes)
{
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t written = ::write(m_fd, bytes.data() + done, static_cast<size_t>(bytes.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return reason(written < 0 ? errno : ENOSPC);
        done += written;
    }
    return {};
}

std::function<void()> CaptureFile::syncer() const
{
    // A descriptor of its own, not a duplicate: a duplicate would keep the
    // file's lock after the capture closed it.
    const int fd = ::open(QByteArray("/proc/self/fd/" + QByteArray::number(m_fd)).constData(), O_RDONLY | O_CLOEXEC);
    return [fd] {
        if (fd < 0)
            return;
        ::fdatasync(fd);
        ::close(fd);
    };
}

bool CaptureFile::stillInPlace() const
{
    struct stat written { };
    struct stat named { };
    if (::fstat(m_fd, &written) != 0 || written.st_nlink == 0)
        return false;
    return ::lstat(QFile::encodeName(m_path).constData(), &named) == 0 && named.st_dev == written.st_dev
        && named.st_ino == written.st_ino;
}

void CaptureFile::closeSynced()
{
    if (m_fd >= 0)
        QThreadPool::globalInstance()->start(syncer());
    close();
}

void CaptureFile::close()
{
    if (m_fd < 0)
        return;
    ::close(m_fd); // and with it the lock
    m_fd = -1;
}

} // namespace console
