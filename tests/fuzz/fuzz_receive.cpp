// Fuzzes the receive path and the field exchange of the real console over a
// real pseudo-terminal: random chunks of bytes arrive as receive events, with
// pulls, pushes, typing and Sends between them. After every step the receive
// text must hold exactly the bytes received, zero bytes left out, in order, and
// the view must show their decoding; every Send must put the send box's text
// on the line exactly.
//
// Input: a list of steps. A step's first byte chooses it: 0-3 a chunk (the next
// byte gives its length, the bytes after it its content), 4 a pull, 5 a push,
// 6 a Send, 7 a typed character (the next byte).
#include "base/TextCodec.h"
#include "resources/resource.h"
#include "tests/support/ConsoleFixture.h"
#include "tests/support/DialogFields.h"
#include "tests/support/Pty.h"
#include "tests/support/TestMain.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <cstdlib>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

struct World {
    QApplication *app = nullptr;
    testing::Pty *line = nullptr;
    testing::ConsoleFixture *console = nullptr;
};

World world;

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "fuzz_receive: %s\n", what);
    std::abort();
}

int waitingOnLine()
{
    int waiting = 0;
    ::ioctl(world.line->slaveFd(), FIONREAD, &waiting);
    return waiting;
}

// Runs the event loop until the console has taken in all that the line holds.
void settle(qsizetype expectedSize)
{
    QElapsedTimer timer;
    timer.start();
    CTAMRIVODlg &dlg = world.console->dlg();
    while (waitingOnLine() > 0 || testing::fields(dlg).m_strReceive.size() < expectedSize) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (timer.elapsed() > 5000)
            fail("the console did not take in what arrived");
    }
    QCoreApplication::processEvents();
}

QByteArray drainFarEnd()
{
    QByteArray bytes;
    char buffer[4096];
    for (;;) {
        QCoreApplication::processEvents();
        const ssize_t n = ::read(world.line->masterFd(), buffer, sizeof buffer);
        if (n <= 0)
            break;
        bytes.append(buffer, n);
    }
    return bytes;
}

void check(const QByteArray &expected)
{
    CTAMRIVODlg &dlg = world.console->dlg();
    if (testing::fields(dlg).m_strReceive.bytes() != expected)
        fail("the receive text differs from the bytes received");
    static const base::TextCodec codec = base::TextCodec::forLocale();
    const QString shown = codec.decode(QByteArrayView(expected).first(codec.completePrefix(expected)));
    if (world.console->receiveView()->text() != shown)
        fail("the view does not show the decoding of the bytes received");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    testing::prepareEnvironment();
    world.app = new QApplication(*argc, *argv);
    world.line = new testing::Pty;
    world.line->publishAs(1);
    world.console = new testing::ConsoleFixture;
    world.console->openPort(1);
    if (!testing::fields(world.console->dlg()).m_comm.GetPortOpen())
        fail("COM1 did not open");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    CTAMRIVODlg &dlg = world.console->dlg();
    world.console->click(IDC_CLEAR);
    world.console->type(world.console->sendBox(), QString());
    dlg.PullFields();
    QByteArray expected;

    for (size_t i = 0; i < size;) {
        const uint8_t step = data[i++] % 8;
        if (step <= 3) {
            size_t length = 0;
            if (i < size) {
                length = data[i];
                ++i;
                length = std::min(length, size - i);
            }
            const QByteArray chunk(reinterpret_cast<const char *>(data + i), static_cast<qsizetype>(length));
            i += length;
            world.line->write(chunk);
            for (const char byte : chunk) {
                if (byte != '\0')
                    expected.append(byte);
            }
            settle(expected.size());
        } else if (step == 4) {
            dlg.PullFields();
        } else if (step == 5) {
            dlg.PushFields();
        } else if (step == 6) {
            world.console->click(IDC_SEND);
            if (drainFarEnd() != testing::fields(dlg).m_strSend.bytes())
                fail("Send did not write the send box's text exactly");
        } else {
            const char typed = i < size ? static_cast<char>(' ' + data[i++] % 95) : 'x';
            testing::ConsoleFixture::enterText(world.console->sendBox(), QString(QLatin1Char(typed)));
        }
        check(expected);
    }
    return 0;
}
