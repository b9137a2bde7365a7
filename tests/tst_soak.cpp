// Soak: another process streams random bytes into the open console at full
// line speed while a user types into the duration box, reads the module's
// settings every half second and clears the receive view now and then. At the
// end every byte has arrived (count and hash), the typed text is all there, the
// commands went out exactly. Memory per byte held and the worst event-loop
// stall are printed; they are measured here, but goals for them belong to the
// benchmarks.
//
//   KELVARO_SOAK_SECONDS=600 build/default/tst_soak     (default: 60)
#include "resources/resource.h"
#include "tests/support/ConsoleFixture.h"
#include "tests/support/DialogFields.h"
#include "tests/support/MessageBoxes.h"
#include "tests/support/ProcessStats.h"
#include "tests/support/Pty.h"
#include "tests/support/TestMain.h"

#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace testing;

namespace {

constexpr qsizetype kClearAboveBytes = 192 * 1024 * 1024;

// FNV-1a, carried over pieces.
struct Hash {
    quint64 value = 14695981039346656037ull;
    qint64 bytes = 0;
    void add(QByteArrayView data)
    {
        for (const char c : data)
            value = (value ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        bytes += data.size();
    }
};

struct Sent {
    qint64 nonZero = 0;
    quint64 hash = 0;
};

// In a child process: random bytes to the line as fast as it takes them until
// the deadline; then what was sent, zero bytes left out, through the pipe.
pid_t stream(int master, int seconds, int reportPipe)
{
    const pid_t child = fork();
    if (child != 0)
        return child;
    quint64 state = 0x9E3779B97F4A7C15ull;
    Hash sent;
    char chunk[65536];
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    for (;;) {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        if (now.tv_sec - start.tv_sec >= seconds)
            break;
        for (char &byte : chunk) {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            byte = static_cast<char>(state >> 56);
        }
        for (size_t done = 0; done < sizeof chunk;) {
            const ssize_t n = ::write(master, chunk + done, sizeof chunk - done);
            if (n > 0) {
                for (ssize_t i = 0; i < n; ++i) {
                    const auto byte = static_cast<unsigned char>(chunk[done + size_t(i)]);
                    if (byte != 0) { // zero bytes never enter the receive text
                        sent.value = (sent.value ^ byte) * 1099511628211ull;
                        ++sent.bytes;
                    }
                }
                done += size_t(n);
            } else if (n < 0 && errno == EAGAIN) {
                pollfd room{master, POLLOUT, 0};
                ::poll(&room, 1, 100);
            } else if (n < 0 && errno != EINTR) {
                _exit(1);
            }
        }
    }
    const Sent report{sent.bytes, sent.value};
    if (::write(reportPipe, &report, sizeof report) != sizeof report)
        _exit(2);
    _exit(0);
}

} // namespace

class SoakTest : public QObject {
    Q_OBJECT

private slots:
    void streamWhileTheUserWorks();
};

void SoakTest::streamWhileTheUserWorks()
{
    const int seconds =
        qEnvironmentVariableIsSet("KELVARO_SOAK_SECONDS") ? qEnvironmentVariableIntValue("KELVARO_SOAK_SECONDS") : 60;
    Pty::removeAllLinks();
    Pty line;
    line.publishAs(1);
    ConsoleFixture console;
    MessageBoxes boxes;
    console.openPort(1);
    QVERIFY(console.shownOpen());
    console.type(console.lineEdit(IDC_DURATION), QString());

    // What the console writes, read from the far end as it comes.
    QByteArray written;
    QSocketNotifier fromConsole(line.masterFd(), QSocketNotifier::Read);
    connect(&fromConsole, &QSocketNotifier::activated, &fromConsole, [&] {
        char buffer[4096];
        const ssize_t n = ::read(line.masterFd(), buffer, sizeof buffer);
        if (n > 0)
            written.append(buffer, n);
    });

    int report[2];
    QVERIFY(::pipe(report) == 0);
    const qint64 residentAtStart = residentBytes();
    const pid_t streamer = stream(line.masterFd(), seconds, report[1]);

    Hash received;
    double worstBytesPerByte = 0;
    const auto takeHeld = [&] {
        const QByteArray &held = testing::fields(console.dlg()).m_strReceive.bytes();
        received.add(held);
        if (held.size() > 16 * 1024 * 1024)
            worstBytesPerByte = std::max(worstBytesPerByte, double(residentBytes() - residentAtStart) / held.size());
    };

    QString typed;
    int commands = 0;
    int clears = 0;
    int keystrokes = 0;
    QTimer typing;
    connect(&typing, &QTimer::timeout, &typing, [&] {
        const QString key = QString(QChar(u'0' + keystrokes++ % 10));
        console.lineEdit(IDC_DURATION)->setFocus();
        QTest::keyClicks(console.lineEdit(IDC_DURATION), key);
        typed += key;
    });
    QTimer commanding;
    connect(&commanding, &QTimer::timeout, &commanding, [&] {
        console.click(IDC_READCFG);
        ++commands;
        if (testing::fields(console.dlg()).m_strReceive.size() > kClearAboveBytes) {
            takeHeld();
            console.click(IDC_CLEAR);
            ++clears;
        }
    });
    double worstStallMs = 0;
    QElapsedTimer sinceTick;
    QTimer stallMeter;
    stallMeter.setTimerType(Qt::PreciseTimer);
    connect(&stallMeter, &QTimer::timeout, &stallMeter, [&] {
        worstStallMs = std::max(worstStallMs, sinceTick.nsecsElapsed() / 1e6 - 10);
        sinceTick.restart();
    });
    typing.start(150);
    commanding.start(500);
    sinceTick.start();
    stallMeter.start(10);

    // Until the streamer is done and every byte it sent has been taken in.
    Sent sent;
    bool streamerDone = false;
    QElapsedTimer total;
    total.start();
    while (total.elapsed() < (seconds + 120) * 1000) {
        QTest::qWait(50);
        if (!streamerDone && waitpid(streamer, nullptr, WNOHANG) == streamer) {
            QCOMPARE(::read(report[0], &sent, sizeof sent), qint64(sizeof sent));
            streamerDone = true;
            typing.stop();
            commanding.stop();
        }
        if (streamerDone && received.bytes + testing::fields(console.dlg()).m_strReceive.size() >= sent.nonZero)
            break;
    }
    stallMeter.stop();
    QVERIFY(streamerDone);
    takeHeld();
    QTest::qWait(200);
    ::close(report[0]);
    ::close(report[1]);

    std::printf("soak: %d s, %lld bytes streamed and verified (%.1f MB/s), %d commands, %d clears, %d keystrokes\n"
                "soak: worst stall of a 10 ms timer %.1f ms; resident memory per byte held %.2f bytes\n",
                seconds, static_cast<long long>(sent.nonZero), sent.nonZero / 1e6 / seconds, commands, clears,
                keystrokes, worstStallMs, worstBytesPerByte);
    QCOMPARE(received.bytes, sent.nonZero);
    QCOMPARE(received.value, sent.hash);
    QCOMPARE(console.lineEdit(IDC_DURATION)->text(), typed);
    QCOMPARE(written, QByteArray("AT+GETCFG").repeated(commands));
    QCOMPARE(boxes.count(), 0);
    QVERIFY(commands > 0 && keystrokes > 0);
}

KELVARO_TEST_MAIN(SoakTest)
#include "tst_soak.moc"
