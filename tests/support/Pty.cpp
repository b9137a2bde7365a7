/*
 * Wraps an openpty() pair: the test works the master, and a COMn link points to the slave's path.
 * The master is non-blocking, so the methods that wait are loops around QTest::qWait(), which
 * keeps events running and lets a console in the same thread work its end meanwhile. Each such
 * loop has a time limit, so a silent line gives a short result and not a hang.
 */
#include "tests/support/Pty.h"

#include "serial/PortDirectory.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace testing {

Pty::Pty()
{
    char name[256] = {};
    termios raw{};
    // Raw mode: no echo, and CR, LF and control bytes pass unchanged.
    cfmakeraw(&raw);
    if (::openpty(&m_master, &m_slave, name, &raw, nullptr) != 0) {
        m_master = m_slave = -1;
        return;
    }
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    m_slavePath = QString::fromLocal8Bit(name);
}

Pty::~Pty()
{
    if (!m_link.isEmpty())
        QFile::remove(m_link);
    closeMaster();
    if (m_slave >= 0)
        ::close(m_slave);
}

QString Pty::linkPath(int number)
{
    return serial::portLinkFolder() + QStringLiteral("/COM%1").arg(number);
}

void Pty::removeAllLinks()
{
    QDir(serial::portLinkFolder()).removeRecursively();
}

void Pty::publishAs(int number)
{
    QDir().mkpath(serial::portLinkFolder());
    m_link = linkPath(number);
    // QFile::link() does not overwrite, so a link already at this name has to go first.
    QFile::remove(m_link);
    QFile::link(m_slavePath, m_link);
}

void Pty::write(const QByteArray &bytes)
{
    qsizetype done = 0;
    QElapsedTimer timer;
    timer.start();
    // A full line gives EAGAIN and another try; after 10 seconds, or on another error, the rest
    // stays unwritten.
    while (done < bytes.size() && timer.elapsed() < 10000) {
        const ssize_t n = ::write(m_master, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n > 0) {
            done += n;
        } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
            break;
        } else {
            QTest::qWait(1); // the near end drains the line meanwhile
        }
    }
}

QByteArray Pty::readAvailable()
{
    QByteArray received;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(m_master, buffer, sizeof buffer)) > 0)
        received.append(buffer, n);
    return received;
}

QByteArray Pty::readUntilIdle(int idleMs, int timeoutMs)
{
    QByteArray received;
    QElapsedTimer total;
    QElapsedTimer idle;
    total.start();
    idle.start();
    char buffer[4096];
    // The idle clock restarts with every piece: at idleMs 100, pieces 80 ms apart end up in one
    // result.
    while (total.elapsed() < timeoutMs && idle.elapsed() < idleMs) {
        const ssize_t n = ::read(m_master, buffer, sizeof buffer);
        if (n > 0) {
            received.append(buffer, n);
            idle.restart();
        } else {
            QTest::qWait(2);
        }
    }
    return received;
}

QByteArray Pty::readBytes(qsizetype count, int deadlineMs)
{
    QByteArray received = readAvailable();
    QElapsedTimer total;
    total.start();
    while (received.size() < count && total.elapsed() < deadlineMs) {
        QTest::qWait(1);
        received += readAvailable();
    }
    return received + readAvailable();
}

QByteArray Pty::readAtLeast(qsizetype count, int timeoutMs)
{
    QByteArray received;
    QElapsedTimer total;
    total.start();
    // A pause of over 100 ms ends one inner read but not this loop. The lower bound of 1 covers
    // time running out between the check and the subtraction.
    while (received.size() < count && total.elapsed() < timeoutMs)
        received += readUntilIdle(100, static_cast<int>(std::max<qint64>(1, timeoutMs - total.elapsed())));
    return received + readUntilIdle();
}

void Pty::closeMaster()
{
    if (m_master >= 0) {
        ::close(m_master);
        // Makes isValid() false, and keeps the destructor from closing the descriptor a second
        // time.
        m_master = -1;
    }
}

} // namespace testing
