/*
 * Opens the file without blocking, checks type and size on the open descriptor, then reads it into
 * a buffer sized from that check. Checking the descriptor rather than the path means the file
 * examined is the file read. A refusal writes its reason to why and returns nullopt; an empty file
 * is a success with empty bytes.
 */
#include "console/SmallFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace console {

std::optional<QByteArray> readSmallFile(const QString &path, qint64 mostBytes, const QString &what, QString *why)
{
    const QString shown = QDir::toNativeSeparators(path);
    // errno is read when this is called, so it has to follow the failed call directly.
    const auto unreadable = [&shown] {
        return QCoreApplication::translate("console::SmallFile", "无法读取“%1”：%2")
            .arg(shown, QString::fromLocal8Bit(std::strerror(errno)));
    };
    const auto tooLarge = [&what](qint64 size) {
        return QCoreApplication::translate("console::SmallFile", "文件太大（%1 字节），不是%2").arg(size).arg(what);
    };
    // O_NONBLOCK: a FIFO without a writer opens at once instead of waiting.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        *why = unreadable();
        return std::nullopt;
    }
    struct stat info { };
    std::optional<QByteArray> bytes;
    if (::fstat(fd, &info) != 0)
        *why = unreadable();
    else if (!S_ISREG(info.st_mode))
        *why = QCoreApplication::translate("console::SmallFile", "“%1”不是普通文件").arg(shown);
    else if (info.st_size > mostBytes)
        *why = tooLarge(info.st_size);
    else {
        // One byte more than it holds is asked for: a file that grew since is seen to.
        QByteArray read(qsizetype(info.st_size) + 1, Qt::Uninitialized);
        qsizetype got = 0;
        bool failed = false;
        // A read may return less than asked, so it repeats until the buffer is full or the file
        // ends. An interrupted read (EINTR) matches no branch below and is tried again.
        while (got < read.size() && !failed) {
            const ssize_t n = ::read(fd, read.data() + got, size_t(read.size() - got));
            if (n < 0 && errno != EINTR) {
                failed = true;
                *why = unreadable();
            } else if (n == 0) {
                break;
            } else if (n > 0) {
                got += n;
            }
        }
        // With a limit of 100 and a file of 100 bytes, the buffer holds 101: reading 100 is
        // accepted, reading 101 shows that the file grew past the limit.
        if (!failed && got > mostBytes) {
            *why = tooLarge(got);
        } else if (!failed) {
            // A file that shrank after fstat gives fewer bytes; the uninitialized rest of the
            // buffer is cut off.
            read.truncate(got);
            bytes = std::move(read);
        }
    }
    ::close(fd);
    return bytes;
}

} // namespace console
