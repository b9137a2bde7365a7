/*
 * Writes received bytes to a file through the system's own calls, with one branch for Windows and
 * one for POSIX. A start opens the file and resets the line state; each write then adds stamps if
 * asked, hands the bytes over in full and syncs when the interval has passed. The open handle is
 * the only sign that a capture runs, so writing before a start or after a stop does nothing. A
 * failed write ends the capture itself and returns the reason as text, while an empty string means
 * there is nothing to report.
 */
#include "console/Capture.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace console {
namespace {

QString systemReason(int error)
{
#ifdef Q_OS_WIN
    wchar_t *text = nullptr;
    // The system allocates the buffer and stores its address in text, hence the cast of &text and
    // the LocalFree below. IGNORE_INSERTS leaves placeholders in the message alone, since no
    // arguments are passed for them.
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                   static_cast<DWORD>(error), 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    // With no message for the code, text stays null and the bare number is shown. Trimming takes
    // off the line break that system messages end with.
    const QString reason = text ? QString::fromWCharArray(text).trimmed() : QString::number(error);
    LocalFree(text);
    return reason;
#else
    return QString::fromLocal8Bit(std::strerror(error));
#endif
}

} // namespace

Capture::~Capture()
{
    stop();
}

bool Capture::running() const
{
#ifdef Q_OS_WIN
    return m_file != nullptr;
#else
    return m_fd >= 0;
#endif
}

QString Capture::start(const QString &path, bool replace, bool withTimes)
{
    // A running capture is synced and closed first, or its handle would be overwritten and leaked.
    // It stays ended even if the new file then fails to open.
    stop();
    m_path = path;
    m_withTimes = withTimes;
    m_atLineStart = true;
#ifdef Q_OS_WIN
    // Append access alone makes each write land at the end of the file. Replacing adds
    // GENERIC_WRITE, and writing then starts at the beginning of the emptied file. Other programs
    // may read the file meanwhile, but not open it for writing.
    HANDLE file = CreateFileW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(path).utf16()),
                              FILE_APPEND_DATA | (replace ? GENERIC_WRITE : 0), FILE_SHARE_READ, nullptr,
                              replace ? CREATE_ALWAYS : OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        m_error = static_cast<int>(GetLastError());
        return tr("无法记录到文件“%1”：%2").arg(QDir::toNativeSeparators(path), systemReason(m_error));
    }
    m_file = file;
#else
    // O_NOFOLLOW: a link planted where the file should be is refused, not followed.
    const int flags = O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC | (replace ? O_TRUNC : 0);
    m_fd = ::open(QFile::encodeName(path).constData(), flags, 0666);
    if (m_fd < 0) {
        m_error = errno;
        return tr("无法记录到文件“%1”：%2").arg(QDir::toNativeSeparators(path), systemReason(m_error));
    }
#endif
    return {};
}

bool Capture::writeAll(QByteArrayView bytes)
{
#ifdef Q_OS_WIN
    for (qsizetype done = 0; done < bytes.size();) {
        DWORD written = 0;
        if (!WriteFile(static_cast<HANDLE>(m_file), bytes.data() + done, static_cast<DWORD>(bytes.size() - done),
                       &written, nullptr)) {
            m_error = static_cast<int>(GetLastError());
            return false;
        }
        done += written;
    }
#else
    // One call may take only part of the bytes: if 1000 of 4096 are taken, the next call starts at
    // offset 1000 with 3096 left. An interrupted call is simply repeated.
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t written = ::write(m_fd, bytes.data() + done, static_cast<size_t>(bytes.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            // A result of 0 sets no errno, so it is reported as a full disk; going on would risk
            // looping forever.
            m_error = written < 0 ? errno : ENOSPC;
            return false;
        }
        done += written;
    }
#endif
    return true;
}

QString Capture::write(QByteArrayView bytes, qint64 msecs)
{
    if (!running() || bytes.isEmpty())
        return {};
    // Declared outside the block because bytes becomes a view of it and is still read by writeAll.
    QByteArray stamped;
    if (m_withTimes) {
        const QByteArray stamp =
            '[' + QDateTime::fromMSecsSinceEpoch(msecs).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1()
            + "] ";
        stamped.reserve(bytes.size() + stamp.size());
        for (const char c : bytes) {
            // The stamp waits for the next line's first byte, so a closing line feed leaves no
            // empty stamped line behind. The flag lasts between calls: "ab" followed by "c\n"
            // gives one line with one stamp, that of "ab".
            if (m_atLineStart)
                stamped += stamp;
            stamped += c;
            m_atLineStart = c == '\n';
        }
        bytes = stamped;
    }
    if (!writeAll(bytes)) {
        const QString message = tr("记录文件“%1”写入失败：%2\n记录已停止；接收窗口照常接收。")
                                    .arg(QDir::toNativeSeparators(m_path), systemReason(m_error));
        // From here running() is false and later writes return at once, so the failure is reported
        // a single time.
        stop();
        return message;
    }
    // Handed to the system at every event (a killed console loses nothing);
    // on the disk at most a second later, since a sync at every event of a
    // fast stream would cost the console several times its own work.
    if (!m_synced.isValid() || m_synced.elapsed() >= kSyncIntervalMs)
        sync();
    return {};
}

void Capture::sync()
{
    m_synced.start();
#ifdef Q_OS_WIN
    if (m_file)
        FlushFileBuffers(static_cast<HANDLE>(m_file));
#else
    if (m_fd >= 0)
        ::fdatasync(m_fd);
#endif
}

void Capture::stop()
{
    if (!running())
        return;
    sync();
#ifdef Q_OS_WIN
    CloseHandle(static_cast<HANDLE>(m_file));
    m_file = nullptr;
#else
    ::close(m_fd);
    // Resetting the descriptor makes a second stop, or the destructor's, do nothing.
    m_fd = -1;
#endif
}

} // namespace console
