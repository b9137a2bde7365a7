/*
 * Finds out which process, if any, a lock file names as its holder. The file is opened, its kind
 * and size are checked on the open descriptor, and its few bytes are parsed into a PID; whatever
 * fails on the way is reported as Unknown with a reason. Whether that PID still runs is a separate
 * question to the system. Outside Unix both answers are fixed: no lock file, no live process.
 */
#include "serial/LockFile.h"

#include <QCoreApplication>
#include <QFile>

#include <cstring>
#include <limits>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace serial {
namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

qint64 pidOfLockContent(QByteArrayView content)
{
    constexpr qint64 kLargestPid = std::numeric_limits<qint32>::max();
    qsizetype at = 0;
    while (at < content.size() && isBlank(content[at]))
        ++at;
    qint64 pid = 0;
    const qsizetype digits = at;
    // The limit is tested before each multiplication, so pid cannot overflow: "99999999999" stops
    // after ten digits at 9999999999 and is rejected below.
    while (at < content.size() && isDigit(content[at]) && pid <= kLargestPid) {
        pid = pid * 10 + (content[at] - '0');
        ++at;
    }
    // A blank or the end must follow the digits: "1234 root" gives 1234, "1234x" does not.
    const bool ascii = at > digits && pid <= kLargestPid && (at == content.size() || isBlank(content[at]));
    if (ascii)
        return pid;
    // Tried only after the text form, so the four bytes "123\n" read as PID 123.
    if (content.size() == 4) { // the old binary form, in the machine's byte order
        qint32 binary = 0;
        std::memcpy(&binary, content.data(), sizeof binary);
        return binary > 0 ? binary : 0;
    }
    return 0;
}

#ifdef Q_OS_UNIX

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("serial", text);
}

} // namespace

LockFileReading readLockFile(const QString &path)
{
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT)
            return {};
        if (errno == ELOOP)
            return {LockFileReading::Unknown, 0, tr("它是一个符号链接")};
        return {LockFileReading::Unknown, 0, QString::fromLocal8Bit(std::strerror(errno))};
    }
    LockFileReading reading{LockFileReading::Unknown, 0, {}};
    struct stat info { };
    char content[kMaxLockFileBytes];
    if (::fstat(fd, &info) != 0) {
        reading.detail = QString::fromLocal8Bit(std::strerror(errno));
    } else if (!S_ISREG(info.st_mode)) {
        reading.detail = tr("它不是普通文件");
    } else if (info.st_size > kMaxLockFileBytes) {
        reading.detail = tr("它有 %1 字节，锁文件最多 %2 字节").arg(qint64(info.st_size)).arg(kMaxLockFileBytes);
    } else {
        const ssize_t length = ::read(fd, content, sizeof content);
        // An empty file gives 0 and so ends as Unknown, not Absent.
        const qint64 pid = length > 0 ? pidOfLockContent(QByteArrayView(content, length)) : 0;
        if (length < 0)
            reading.detail = QString::fromLocal8Bit(std::strerror(errno));
        else if (pid <= 0)
            reading.detail = tr("其中没有进程号");
        else
            reading = {LockFileReading::Holder, pid, {}};
    }
    ::close(fd);
    return reading;
}

bool processLives(qint64 pid)
{
    // Signal 0 only probes. EPERM still means the process exists, and pid must be positive because
    // kill() takes 0 and negatives as process groups.
    return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH);
}

#else

// Windows keeps no lock files: a COM port has one holder by itself.
LockFileReading readLockFile(const QString &)
{
    return {};
}

bool processLives(qint64)
{
    return false;
}

#endif

} // namespace serial
