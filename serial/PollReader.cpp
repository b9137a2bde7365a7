#include "serial/PollReader.h"

#include <QByteArray>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <vector>

namespace serial {
namespace {

// What one read() takes at the most, as QSerialPort's reading did.
constexpr qsizetype kReadChunkBytes = 64 * 1024;

QString reasonOf(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

PollReader::PollReader(int descriptor, Hooks hooks)
    : m_descriptor(descriptor)
    , m_hooks(std::move(hooks))
{
    if (::pipe2(m_wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        m_wake[0] = m_wake[1] = -1;
        m_hooks.hungUp(reasonOf(errno));
        return;
    }
    m_thread = std::thread([this] { run(); });
}

PollReader::~PollReader()
{
    m_stop.store(true);
    wake();
    if (m_thread.joinable())
        m_thread.join();
    for (const int end : m_wake) {
        if (end >= 0)
            ::close(end);
    }
}

void PollReader::wake()
{
    const char byte = 0;
    if (m_wake[1] >= 0)
        (void)!::write(m_wake[1], &byte, 1); // a full pipe wakes it as well
}

void PollReader::run()
{
    using Clock = std::chrono::steady_clock;
    std::vector<char> buffer(static_cast<std::size_t>(kReadChunkBytes));
    constexpr Clock::time_point kNotDue = Clock::time_point::max();
    Clock::time_point dueAt = kNotDue;
    qsizetype pending = 0; // bytes read that the inbox could not take yet
    // Offers what was read; false while the inbox cannot take it.
    const auto offer = [&](qsizetype size) {
        const int waitMs = m_hooks.arrived(buffer.data(), size);
        if (waitMs == kNotTaken) {
            pending = size;
            return false;
        }
        pending = 0;
        if (waitMs < 0)
            dueAt = kNotDue;
        else if (dueAt == kNotDue)
            dueAt = Clock::now() + std::chrono::milliseconds(waitMs);
        return true;
    };
    while (!m_stop.load()) {
        const qsizetype room = pending > 0 ? 0 : m_hooks.room();
        // A full inbox: the device is not looked at (not even for a hang-up,
        // which is read once there is room for what came before it).
        pollfd watched[2] = {{m_wake[0], POLLIN, 0}, {room > 0 ? m_descriptor : -1, POLLIN, 0}};
        int timeoutMs = pending > 0 ? kRetryMs : -1;
        if (dueAt != kNotDue) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(dueAt - Clock::now()).count();
            const int dueMs = int(std::max<decltype(left)>(left, 0));
            timeoutMs = timeoutMs < 0 ? dueMs : std::min(timeoutMs, dueMs);
        }
        const int ready = ::poll(watched, 2, timeoutMs);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            m_hooks.hungUp(reasonOf(errno));
            return;
        }
        if (watched[0].revents) {
            char drained[64];
            while (::read(m_wake[0], drained, sizeof drained) > 0) { }
        }
        if (dueAt != kNotDue && Clock::now() >= dueAt) {
            dueAt = kNotDue;
            m_hooks.due();
        }
        if (pending > 0) {
            (void)offer(pending);
            continue;
        }
        const short events = watched[1].revents;
        if (events & POLLNVAL) {
            m_hooks.hungUp(reasonOf(EBADF));
            return;
        }
        if (!(events & (POLLIN | POLLHUP | POLLERR)))
            continue;
        const ssize_t got = ::read(m_descriptor, buffer.data(), std::size_t(std::min(room, kReadChunkBytes)));
        if (got > 0) {
            (void)offer(got);
            continue;
        }
        if (got < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        // End of file or an error: a hung-up line reads so (EIO), and a pseudo-
        // terminal whose far end closed; nothing more will come.
        m_hooks.hungUp(reasonOf(got == 0 ? EIO : errno));
        return;
    }
}

QByteArray readWhatIsLeft(int descriptor)
{
    QByteArray left;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(descriptor, buffer, sizeof buffer);
        if (got > 0) {
            left.append(buffer, got);
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        return left;
    }
}

} // namespace serial
