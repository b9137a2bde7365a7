#include "serial/PublishedLink.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace serial {

QString companionOf(const QString &link)
{
    return link + QStringLiteral(".lock");
}

#ifdef Q_OS_UNIX

namespace {

QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}

// Whether the open descriptor is still the file at path: a remover unlinks the
// companion while holding its lock, so a lock taken on an unlinked file proves
// nothing.
bool isStillAt(int fd, const QString &path)
{
    struct stat opened { };
    struct stat named { };
    return ::fstat(fd, &opened) == 0 && ::stat(encoded(path).constData(), &named) == 0 && opened.st_dev == named.st_dev
        && opened.st_ino == named.st_ino;
}

QString systemReason()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

PublishedLink::~PublishedLink()
{
    withdraw();
}

bool PublishedLink::publish(const QString &link, const QString &target, QString *error)
{
    withdraw();
    const QString companion = companionOf(link);
    // A link without a companion is a user's own: never replaced.
    const bool usersOwn = !QFileInfo::exists(companion) && QFileInfo(link).isSymLink();
    if (usersOwn) {
        *error = QStringLiteral("%1 is taken by a link of your own, to %2").arg(link, QFileInfo(link).symLinkTarget());
        return false;
    }
    for (;;) {
        const int fd = ::open(encoded(companion).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0) {
            *error = QStringLiteral("cannot make %1: %2").arg(companion, systemReason());
            return false;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const bool held = errno == EWOULDBLOCK;
            *error = held ? QStringLiteral("%1 is published by another program that is still running").arg(link)
                          : QStringLiteral("cannot lock %1: %2").arg(companion, systemReason());
            ::close(fd);
            return false;
        }
        if (isStillAt(fd, companion)) {
            m_lockFd = fd;
            break;
        }
        ::close(fd); // a remover took that one away meanwhile: make it anew
    }
    // The name is ours now: what stands there is a stale link, or one that the
    // caller chose to replace.
    QFile::remove(link);
    if (!QFile::link(target, link)) {
        *error = QStringLiteral("cannot make the link %1").arg(link);
        QFile::remove(companion);
        ::close(m_lockFd);
        m_lockFd = -1;
        return false;
    }
    m_link = link;
    m_target = target;
    return true;
}

void PublishedLink::withdraw()
{
    if (m_lockFd < 0)
        return;
    if (QFileInfo(m_link).symLinkTarget() == m_target)
        QFile::remove(m_link);
    QFile::remove(companionOf(m_link));
    ::close(m_lockFd); // the lock goes with it
    m_lockFd = -1;
    m_link.clear();
    m_target.clear();
}

bool removeIfStale(const QString &link)
{
    const QString companion = companionOf(link);
    const int fd = ::open(encoded(companion).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool removed = false;
    // Holding the lock, nobody can publish under this name meanwhile.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && isStillAt(fd, companion)) {
        QFile::remove(link);
        QFile::remove(companion);
        removed = true;
    }
    ::close(fd);
    return removed;
}

#else

// The port folder is a Linux matter: Windows names COM ports itself.
PublishedLink::~PublishedLink() = default;
bool PublishedLink::publish(const QString &, const QString &, QString *error)
{
    *error = QStringLiteral("port links exist on Unix only");
    return false;
}
void PublishedLink::withdraw()
{
}
bool removeIfStale(const QString &)
{
    return false;
}

#endif

} // namespace serial
