// A real serial line for tests: a pseudo-terminal whose far end (the master) the
// test holds, optionally published as COMn in the port folder.
#pragma once

#include <QByteArray>
#include <QString>

namespace testing {

class Pty {
public:
    Pty();
    ~Pty();
    Pty(const Pty &) = delete;
    Pty &operator=(const Pty &) = delete;

    bool isValid() const { return m_master >= 0; }
    QString devicePath() const { return m_slavePath; }
    int masterFd() const { return m_master; }
    // The near end as the test holds it too: its line settings are the line's.
    int slaveFd() const { return m_slave; }

    // Makes COMn name this line; the link goes with the object.
    void publishAs(int number);
    static QString linkPath(int number);
    // Removes every COMn link, for the tests that make links of their own.
    static void removeAllLinks();

    // The far end writes, all of it.
    void write(const QByteArray &bytes);
    // The far end reads what has come, without waiting.
    QByteArray readAvailable();
    // The far end reads until the line has been idle for idleMs, or until
    // timeoutMs have passed; the event loop runs meanwhile.
    QByteArray readUntilIdle(int idleMs = 100, int timeoutMs = 5000);
    // Reads count bytes (the deadline only bounds a failure), then what is
    // already there beyond them, so that a byte too many is seen too. The
    // console writes a command's bytes before its click returns.
    QByteArray readBytes(qsizetype count, int deadlineMs = 10000);
    // Reads until at least count bytes have come (or timeoutMs have passed),
    // then until the line is idle, so that a byte too many is seen too. For big
    // transfers, which a loaded machine may pause for longer than any idle time.
    QByteArray readAtLeast(qsizetype count, int timeoutMs = 60000);
    // The far end hangs up.
    void closeMaster();

private:
    int m_master = -1;
    int m_slave = -1; // kept open so that the line survives the near end's close
    QString m_slavePath;
    QString m_link;
};

} // namespace testing

// What the far end of line reads is exactly expected.
#define KELVARO_COMPARE_READ(line, expected)                                                                           \
    do {                                                                                                               \
        const QByteArray wanted_ = (expected);                                                                         \
        QCOMPARE((line).readBytes(wanted_.size()), wanted_);                                                           \
    } while (false)
