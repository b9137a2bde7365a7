/*
 * Replaces ioctl() for the whole test program and keeps simulated DTR and RTS bits per
 * pseudo-terminal device. While enabled, a modem request on such a device is answered from
 * lineTable(), and each setting is logged with its time; other calls go on to the real ioctl().
 * The functions at the end find the same entries by device path. One mutex guards the table, as
 * requests and tests may come from different threads.
 */
#include "tests/support/ModemLines.h"

#include <QElapsedTimer>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <dlfcn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

struct Line {
    int bits = TIOCM_DTR | TIOCM_RTS;
    QList<testing::modemlines::Change> changes;
};

std::atomic<bool> enabled{false};
QMutex &lock()
{
    static QMutex mutex;
    return mutex;
}
QHash<dev_t, Line> &lineTable()
{
    static QHash<dev_t, Line> table;
    return table;
}
qint64 now()
{
    // The clock starts on the first call, which enable() makes, so logged times count from then at
    // the latest.
    static QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return clock.elapsed();
}

// The device of a pseudo-terminal's near end (Unix98 majors 136 to 143).
bool ptyDevice(int fd, dev_t *device)
{
    struct stat status { };
    if (::fstat(fd, &status) != 0 || !S_ISCHR(status.st_mode))
        return false;
    const unsigned majorNumber = major(status.st_rdev);
    *device = status.st_rdev;
    return majorNumber >= 136 && majorNumber <= 143;
}

bool modemRequest(unsigned long request)
{
    return request == TIOCMGET || request == TIOCMSET || request == TIOCMBIS || request == TIOCMBIC;
}

using RealIoctl = int (*)(int, unsigned long, ...);

} // namespace

// Defined in the program itself, this symbol is bound ahead of the C library's, and RTLD_NEXT
// finds the library's own for passing calls on.
extern "C" int ioctl(int fd, unsigned long request, ...) noexcept
{
    va_list arguments;
    va_start(arguments, request);
    void *argument = va_arg(arguments, void *);
    va_end(arguments);
    static const auto real = reinterpret_cast<RealIoctl>(::dlsym(RTLD_NEXT, "ioctl"));
    dev_t device = 0;
    if (!enabled.load() || !modemRequest(request) || !ptyDevice(fd, &device))
        return real(fd, request, argument);
    int *bits = static_cast<int *>(argument);
    const QMutexLocker locker(&lock());
    // A device not seen before gets a fresh entry with both lines raised.
    Line &line = lineTable()[device];
    const int wires = TIOCM_DTR | TIOCM_RTS;
    switch (request) {
    case TIOCMGET:
        *bits = line.bits;
        return 0;
    case TIOCMSET:
        line.bits = *bits & wires;
        break;
    case TIOCMBIS:
        line.bits |= *bits & wires;
        break;
    default:
        // Clears just the named wires: with DTR (2) and RTS (4) raised, a request naming RTS turns
        // 6 into 2.
        line.bits &= ~(*bits & wires);
        break;
    }
    // Logged even when the bits stay the same, so the list counts requests and not just edges.
    line.changes.append({now(), line.bits});
    return 0;
}

namespace testing::modemlines {
namespace {

dev_t deviceOf(const QString &devicePath)
{
    struct stat status { };
    return ::stat(devicePath.toLocal8Bit().constData(), &status) == 0 ? status.st_rdev : 0;
}

} // namespace

void enable()
{
    now();
    enabled.store(true);
}

void disable()
{
    enabled.store(false);
}

void raise(const QString &devicePath)
{
    const QMutexLocker locker(&lock());
    // Replaces any earlier entry for the device, its log included, since the kernel reuses
    // pseudo-terminal numbers.
    lineTable().insert(deviceOf(devicePath), Line{});
}

int lines(const QString &devicePath)
{
    const QMutexLocker locker(&lock());
    return lineTable().value(deviceOf(devicePath)).bits;
}

QList<Change> changes(const QString &devicePath)
{
    const QMutexLocker locker(&lock());
    return lineTable().value(deviceOf(devicePath)).changes;
}

} // namespace testing::modemlines
