/*
 * Finds out whether a display answers by connecting to it, with plain sockets and no running Qt
 * application. missingDisplayMessage() tries Wayland first and then X11, leaving out the one that
 * the chosen platform rules out, and the first to answer ends the check. The helpers return a
 * reason as text, and an empty string means success; the reasons collected are put into the one
 * line for the user. On Windows and macOS the result is empty at once.
 */
#include "app/DisplayCheck.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QtGlobal>

#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
#include <cerrno>
#include <cstring>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace app {

#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
namespace {

// Holds for each address tried, not for the whole check: a host with three silent addresses takes
// up to six seconds.
constexpr int kConnectTimeoutMs = 2000;

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Connects to a Unix socket at path (or in the abstract namespace, as X
// servers also listen); empty when it answered, else the reason.
QString tryUnixSocket(const QByteArray &path, bool abstract)
{
    // Zeroed, so that a path is terminated and an abstract name gets the leading zero byte that
    // marks it.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const qsizetype offset = abstract ? 1 : 0;
    // Leaves room for the terminating zero: with the 108 bytes Linux has here, the longest path is
    // 107 bytes.
    if (path.size() + offset >= qsizetype(sizeof address.sun_path))
        return systemReason(ENAMETOOLONG);
    std::memcpy(address.sun_path + offset, path.constData(), size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return systemReason(errno);
    // Every byte counted belongs to an abstract name, so the length ends with the name; the size
    // of the whole structure would name another socket, padded with zeros.
    const socklen_t length = socklen_t(offsetof(sockaddr_un, sun_path) + size_t(offset + path.size()));
    const int result = ::connect(fd, reinterpret_cast<const sockaddr *>(&address), length);
    // Saved first, since close() may change errno.
    const int error = errno;
    ::close(fd);
    return result == 0 ? QString() : systemReason(error);
}

QString tryTcp(const QByteArray &host, int port)
{
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    // getaddrinfo() has error codes of its own, which strerror() would misread.
    if (const int error = ::getaddrinfo(host.constData(), QByteArray::number(port).constData(), &hints, &found))
        return QString::fromLocal8Bit(gai_strerror(error));
    // Stands when no address gets as far as a socket; otherwise the last failure replaces it.
    QString reason = systemReason(ECONNREFUSED);
    for (addrinfo *at = found; at; at = at->ai_next) {
        // Non-blocking, so that poll() sets the limit on the wait and not the system's much longer
        // connect timeout.
        const int fd = ::socket(at->ai_family, at->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, at->ai_protocol);
        if (fd < 0)
            continue;
        int error = ::connect(fd, at->ai_addr, at->ai_addrlen) == 0 ? 0 : errno;
        if (error == EINPROGRESS) {
            pollfd wait{fd, POLLOUT, 0};
            socklen_t size = sizeof error;
            // poll() also wakes for a refused connection, so SO_ERROR has to tell how it ended. No
            // event in time, or a failing call, counts as a timeout.
            error =
                ::poll(&wait, 1, kConnectTimeoutMs) == 1 && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0
                ? error
                : ETIMEDOUT;
        }
        ::close(fd);
        if (error == 0) {
            reason.clear();
            break;
        }
        reason = systemReason(error);
    }
    ::freeaddrinfo(found);
    return reason;
}

// Empty when the X display answers; else why not. DISPLAY is [host]:number[.screen].
QString xDisplayProblem(const QByteArray &display)
{
    // The last colon, because an IPv6 host has colons of its own.
    const qsizetype colon = display.lastIndexOf(':');
    bool numbered = false;
    // The screen is dropped: "localhost:10.0" gives 10, and so port 6010 below.
    const int number = colon < 0 ? -1 : display.mid(colon + 1).split('.').value(0).toInt(&numbered);
    if (colon < 0 || !numbered || number < 0)
        return QStringLiteral("it is no display name of the form [host]:number");
    const QByteArray host = display.left(colon);
    if (host.isEmpty() || host == "unix") {
        const QByteArray socket = "/tmp/.X11-unix/X" + QByteArray::number(number);
        const QString onDisk = tryUnixSocket(socket, false);
        if (onDisk.isEmpty() || tryUnixSocket(socket, true).isEmpty())
            return {};
        // When both sockets fail, the reason given is that of the one on disk, whose path the user
        // can look up.
        return QString::fromLocal8Bit(socket) + QStringLiteral(": ") + onDisk;
    }
    const QString reason = tryTcp(host, 6000 + number);
    return reason.isEmpty()
        ? QString()
        : QStringLiteral("%1:%2: %3").arg(QString::fromLocal8Bit(host)).arg(6000 + number).arg(reason);
}

bool waylandPlatformInstalled()
{
    const QDir platforms(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms"));
    return !platforms.entryList({QStringLiteral("*qwayland*")}, QDir::Files).isEmpty();
}

QString waylandProblem(const QByteArray &name)
{
    // WAYLAND_DISPLAY may be an absolute path; any other name is relative to the runtime
    // directory.
    const QByteArray path = name.startsWith('/') ? name : qgetenv("XDG_RUNTIME_DIR") + '/' + name;
    const QString reason = tryUnixSocket(path, false);
    if (!reason.isEmpty())
        return QString::fromLocal8Bit(path) + QStringLiteral(": ") + reason;
    // A compositor that answers is not enough: Qt reaches it only through this plugin.
    if (!waylandPlatformInstalled())
        return QStringLiteral("Qt's Wayland platform is not installed (Debian: qt6-wayland)");
    return {};
}

const char kSeeAnyway[] = "to see the window anyway, start it on a virtual display (xvfb-run Kelvaro), or, in the "
                          "source tree, run tools/screenshot, which saves a picture of it.";

} // namespace
#endif

QString missingDisplayMessage(const QString &chosen)
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // A platform chosen explicitly (offscreen, vnc...) needs no display.
    const QByteArray platform = chosen.isEmpty() ? qgetenv("QT_QPA_PLATFORM") : chosen.toLocal8Bit();
    // With no platform named, both displays are tried. Prefixes are compared, so that variants
    // such as wayland-egl are checked too.
    if (!platform.isEmpty() && !platform.startsWith("xcb") && !platform.startsWith("wayland"))
        return {};
    const QByteArray wayland = qgetenv("WAYLAND_DISPLAY");
    const QByteArray x11 = qgetenv("DISPLAY");
    QString waylandReason;
    if (!wayland.isEmpty() && !platform.startsWith("xcb")) {
        waylandReason = waylandProblem(wayland);
        if (waylandReason.isEmpty())
            return {};
    }
    if (x11.isEmpty() && wayland.isEmpty())
        return QStringLiteral("Kelvaro: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); ")
            + QLatin1String(kSeeAnyway);
    if (!x11.isEmpty() && !platform.startsWith("wayland")) {
        const QString xReason = xDisplayProblem(x11);
        if (xReason.isEmpty())
            return {};
        // waylandReason is filled only when Wayland was tried and failed, so its part appears only
        // then.
        return QStringLiteral("Kelvaro: cannot open the display DISPLAY=%1 (%2)%3; ")
                   .arg(QString::fromLocal8Bit(x11), xReason,
                        waylandReason.isEmpty() ? QString()
                                                : QStringLiteral(", nor WAYLAND_DISPLAY=%1 (%2)")
                                                      .arg(QString::fromLocal8Bit(wayland), waylandReason))
            + QLatin1String(kSeeAnyway);
    }
    return QStringLiteral("Kelvaro: cannot open the display WAYLAND_DISPLAY=%1 (%2), and DISPLAY is not set; ")
               .arg(QString::fromLocal8Bit(wayland), waylandReason)
        + QLatin1String(kSeeAnyway);
#else
    Q_UNUSED(chosen); // Windows always has its display
    return {};
#endif
}

} // namespace app
