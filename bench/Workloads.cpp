/*
 * Builds benchmark data of an exact size and writes it to a descriptor at a chosen pace. The
 * generators give the same bytes on each run, the random one through its fixed seed, so runs can
 * be compared. Writing happens in a forked child, which leaves the caller free to read meanwhile;
 * collecting that child is left to the caller.
 */
#include "bench/Workloads.h"

#include <QRandomGenerator>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <ctime>
#include <poll.h>
#include <unistd.h>

namespace bench {

QByteArray linesWorkload(qsizetype size)
{
    QByteArray data;
    data.reserve(size);
    qint64 n = 0;
    while (data.size() < size) {
        QByteArray line = "line " + QByteArray::number(n++) + " ";
        while (line.size() < 79)
            line += static_cast<char>('a' + line.size() % 26);
        data += line + '\n';
    }
    data.truncate(size);
    return data;
}

QByteArray endlessWorkload(qsizetype size)
{
    QByteArray data(size, 'x');
    // Runs from '!' to 'z', so no line feed ever occurs.
    for (qsizetype i = 0; i < size; ++i)
        data[i] = static_cast<char>('!' + i % 90);
    return data;
}

// W4: lines of text in many scripts, a third and more of their characters from
// fonts other than the window's (Greek with tonos, Arabic, Hebrew, Thai with its
// marks, Devanagari, emoji), in UTF-8.
QByteArray mixedScriptWorkload(qsizetype size)
{
    static const QStringList words{QStringLiteral("ά"),    QStringLiteral("مرحبا"), QStringLiteral("שלום"),
                                   QStringLiteral("สวัสดี"), QStringLiteral("नमस्ते"),  QStringLiteral("\U0001F600"),
                                   QStringLiteral("OK"),   QStringLiteral("温度"),  QStringLiteral("value")};
    QByteArray data;
    data.reserve(size + 256);
    for (qint64 n = 0; data.size() < size; ++n) {
        QString line = QStringLiteral("line %1 ").arg(n);
        for (int w = 0; w < 8; ++w)
            line += words[(n + w * 5) % words.size()] + QLatin1Char(' ');
        data += line.toUtf8() + '\n';
    }
    // The cut may fall inside a UTF-8 character.
    data.truncate(size);
    return data;
}

QByteArray randomWorkload(qsizetype size)
{
    QByteArray data(size, '\0');
    QRandomGenerator random(7);
    // Fills whole 32-bit words; for a size of 10, the last two bytes stay zero.
    random.fillRange(reinterpret_cast<quint32 *>(data.data()), size / 4);
    return data;
}

// Milliseconds between paced writes: 1,000,000 bytes per second gives chunks of 10,000. The child
// gets its value at the fork, so set it before feed().
int g_writeEveryMs = 10;

pid_t feed(int master, const QByteArray &data, double bytesPerSecond)
{
    const pid_t child = fork();
    if (child != 0)
        return child;
    // The descriptor stays non-blocking (its flags are shared with the parent):
    // wait for room with poll().
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    const qsizetype chunk =
        bytesPerSecond > 0 ? std::max<qsizetype>(1, qsizetype(bytesPerSecond * g_writeEveryMs / 1000)) : 64 * 1024;
    for (qsizetype done = 0; done < data.size();) {
        if (bytesPerSecond > 0) {
            // Due time counts from the start, not from the last write, so a delayed writer catches
            // up.
            const double due = done / bytesPerSecond;
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            const double elapsed = double(now.tv_sec - start.tv_sec) + (now.tv_nsec - start.tv_nsec) / 1e9;
            if (due > elapsed) {
                const double wait = due - elapsed;
                timespec pause{static_cast<time_t>(wait), static_cast<long>((wait - std::floor(wait)) * 1e9)};
                nanosleep(&pause, nullptr);
            }
        }
        const ssize_t n =
            ::write(master, data.constData() + done, static_cast<size_t>(std::min(chunk, data.size() - done)));
        if (n > 0) {
            done += n;
        } else if (n < 0 && errno == EAGAIN) {
            pollfd room{master, POLLOUT, 0};
            ::poll(&room, 1, 1000);
        } else if (n < 0 && errno != EINTR) {
            _exit(1);
        }
    }
    // _exit() skips the exit handlers and stdio buffers inherited from the parent.
    _exit(0);
}

} // namespace bench
