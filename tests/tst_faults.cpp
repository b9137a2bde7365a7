// Faults on real lines: the far end gone in the middle of a burst or between
// choosing and opening, opened and closed a hundred times, a far end that does
// not read, and a port link to a file that is no terminal. The console stays up,
// keeps what it received, loses nothing it was asked to send, and says clearly
// what happened.
#include "resources/resource.h"
#include "serial/CommError.h"
#include "serial/PortDirectory.h"
#include "serial/PortMessages.h"
#include "tests/support/ConsoleFixture.h"
#include "tests/support/DialogFields.h"
#include "tests/support/LineTests.h"
#include "tests/support/MessageBoxes.h"
#include "tests/support/ProcessStats.h"
#include "tests/support/Pty.h"
#include "tests/support/TestData.h"
#include "tests/support/TestMain.h"

#include "console/ReceiveLimit.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryFile>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <utility>

using namespace testing;
namespace msg = serial::messages;

namespace {

int openDescriptors()
{
    return static_cast<int>(
        QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::System).size());
}

} // namespace

class FaultsTest : public testing::LineTests {
    Q_OBJECT

private slots:
    void anUnexpectedErrorIsShownAndTheWindowCarriesOn();
    void anErrorWhileReceivingNeverStopsTheReading();
    void aFaultWhileReceivingClosesThePortAndSaysSo();
    void noByteIsLostWhileTheWindowIsBlocked();
    void farEndClosedInTheMiddleOfABurst();
    void openedAndClosedAHundredTimes();
    void farEndThatDoesNotRead();
    void deviceRemovedBetweenChoosingAndOpening();
    void linkToAPlainFileIsRefused();
};

void FaultsTest::farEndClosedInTheMiddleOfABurst()
{
    auto line = std::make_unique<Pty>();
    line->publishAs(1);
    ConsoleFixture console;
    MessageBoxes boxes;
    console.openPort(1);

    const QByteArray burst = pattern(256 * 1024);
    line->write(burst.first(100 * 1024));
    QTRY_VERIFY(console.receiveView()->length() > 0);
    line->closeMaster(); // gone while the console is still reading the burst
    QTRY_VERIFY(!console.shownOpen());

    // Nothing spins on the dead line: the port reports nothing more.
    const quint64 signalsSeen = testing::fields(console.dlg()).m_comm.portSignals();
    QTest::qWait(300);
    QCOMPARE(testing::fields(console.dlg()).m_comm.portSignals(), signalsSeen);
    // What arrived is exactly the start of what was sent, in order.
    const QByteArray received = console.received();
    QVERIFY(!received.isEmpty());
    QVERIFY(burst.startsWith(received));
    QCOMPARE(console.receiveView()->text(), QString::fromLatin1(received));
    // Said once, at once, and the port shows closed.
    QCOMPARE(boxes.count(), 1);
    QVERIFY(boxes.last().text.contains(QStringLiteral("已断开连接")));
    QVERIFY(!console.shownOpen());
    QVERIFY(console.button(IDC_OPEN)->isEnabled());
    QCOMPARE(console.received(), received);
}

void FaultsTest::openedAndClosedAHundredTimes()
{
    ConsoleFixture console;
    MessageBoxes boxes;
    int descriptors = 0;
    int hungUpWhileOpen = 0;
    for (int round = 0; round < 100; ++round) {
        if (round == 1)
            descriptors = openDescriptors(); // after the first round, which sets up what lasts
        auto line = std::make_unique<Pty>();
        line->publishAs(1);
        console.click(IDC_OPEN);
        QVERIFY2(console.shownOpen(), qPrintable(QString::number(round)));
        const QByteArray bytes = "round " + QByteArray::number(round) + ";";
        line->write(bytes);
        QTRY_VERIFY(console.received().endsWith(bytes));
        if (round % 3 == 0) {
            line->closeMaster(); // the far end goes first: the console closes the port
            QTRY_VERIFY(!console.shownOpen());
            ++hungUpWhileOpen;
        }
        console.click(IDC_CLOSE);
        QVERIFY(!console.shownOpen());
        QVERIFY(console.button(IDC_OPEN)->isEnabled());
        QVERIFY(!console.button(IDC_CLOSE)->isEnabled());
    }
    QCOMPARE(boxes.count(), hungUpWhileOpen); // each hang-up said once
    // Nothing leaked (Qt deletes the notifiers of a closed port later). A
    // descriptor that another thread holds for a moment is no leak; one kept
    // by every round would be 99 more.
    constexpr int kTransientDescriptors = 3;
    QTRY_VERIFY2(
        openDescriptors() < descriptors + kTransientDescriptors,
        qPrintable(QStringLiteral("%1 open, %2 after the first round").arg(openDescriptors()).arg(descriptors)));
    QVERIFY(console.received().startsWith("round 0;round 1;"));
    QVERIFY(console.received().endsWith("round 99;"));
}

// The kernel's buffer for the line fills and stays full: Send and the command
// buttons return at once, the window keeps running, the bytes wait in order,
// and all of them go out once the far end reads again.
void FaultsTest::farEndThatDoesNotRead()
{
    Pty line;
    line.publishAs(1);
    ConsoleFixture console;
    MessageBoxes boxes;
    console.openPort(1);

    const QString big = QString::fromLatin1(pattern(256 * 1024));
    console.paste(console.sendBox(), big);
    int ticks = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, &ticker, [&] { ++ticks; });
    ticker.start(10);
    QByteArray expected;
    for (int i = 0; i < 4; ++i) {
        console.click(IDC_SEND);
        expected += big.toLatin1();
        console.click(IDC_READCFG);
        expected += "AT+GETCFG";
        console.paste(console.sendBox(), big); // the command replaced the send box
        QTest::qWait(20);
    }
    QCOMPARE(boxes.count(), 0);
    QVERIFY(ticks > 0); // the event loop ran on
    QVERIFY(testing::fields(console.dlg()).m_comm.bytesToWrite() > 0);
    QVERIFY(!testing::fields(console.dlg()).m_comm.isDisconnected());
    QCOMPARE(line.readAtLeast(expected.size()), expected);
    QCOMPARE(testing::fields(console.dlg()).m_comm.bytesToWrite(), 0);
}

// A fault of the program itself inside a handler (here one thrown on purpose)
// must not end the run and lose what the window holds.
void FaultsTest::anUnexpectedErrorIsShownAndTheWindowCarriesOn()
{
    Pty line;
    line.publishAs(1);
    ConsoleFixture console;
    MessageBoxes boxes;
    console.openPort(1);
    line.write("kept");
    QTRY_COMPARE(console.receiveView()->text(), QStringLiteral("kept"));

    console.dlg().Dispatch([] { throw std::length_error("vector::reserve"); });
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().icon, QMessageBox::Critical);
    QCOMPARE(boxes.last().title, QCoreApplication::applicationName());
    QVERIFY2(boxes.last().text.startsWith(QStringLiteral("程序内部出错：vector::reserve")),
             qPrintable(boxes.last().text));

    // An error for the user is still shown as one.
    console.dlg().Dispatch([] { throw CommError(QStringLiteral("端口没有打开")); });
    QCOMPARE(boxes.count(), 2);
    QCOMPARE(boxes.last().text, QStringLiteral("端口没有打开"));

    QVERIFY(console.dlg().isVisible());
    QCOMPARE(console.receiveView()->text(), QStringLiteral("kept"));
    line.write(" and more");
    QTRY_COMPARE(console.receiveView()->text(), QStringLiteral("kept and more"));
    console.type(console.sendBox(), QStringLiteral("still sends"));
    console.click(IDC_SEND);
    KELVARO_COMPARE_READ(line, QByteArray("still sends"));
}

// An error raised while the port reports arrivals is shown once that report has
// returned, and the port goes on being read.
void FaultsTest::anErrorWhileReceivingNeverStopsTheReading()
{
    Pty line;
    line.publishAs(1);
    ConsoleFixture console;
    MessageBoxes boxes;
    console.openPort(1);
    bool raised = false;
    QObject context;
    QObject::connect(&testing::fields(console.dlg()).m_comm, &CMSComm::OnComm, &context, [&] {
        if (std::exchange(raised, true))
            return;
        console.dlg().DispatchFromPort([] { throw CommError(QStringLiteral("said while receiving")); });
        QCOMPARE(boxes.count(), 0); // not from inside the port's signal
    });
    const QByteArray sent = pattern(256 * 1024);
    line.write(sent.first(1));
    QTRY_COMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().text, QStringLiteral("said while receiving"));
    line.write(sent.sliced(1));
    QTRY_COMPARE_WITH_TIMEOUT(console.receiveView()->length(), sent.size(), 20000);
    QCOMPARE(console.received(), sent);
    QVERIFY(console.shownOpen());
}

// Anything else thrown while receiving (out of memory, say) leaves the console
// unable to go on with the stream: the port closes, the message says so, and
// what was received stays.
void FaultsTest::aFaultWhileReceivingClosesThePortAndSaysSo()
{
    Pty line;
    line.publishAs(1);
    ConsoleFixture console;
    MessageBoxes boxes;
    console.openPort(1);
    line.write("kept");
    QTRY_COMPARE(console.receiveView()->text(), QStringLiteral("kept"));

    console.dlg().DispatchFromPort([] { throw std::bad_alloc(); });
    QVERIFY(!console.shownOpen());
    QVERIFY(console.button(IDC_OPEN)->isEnabled());
    QVERIFY(!console.button(IDC_CLOSE)->isEnabled());
    QTRY_COMPARE(boxes.count(), 1);
    QVERIFY2(boxes.last().text.startsWith(QStringLiteral("接收时程序内部出错：std::bad_alloc\n串口已关闭")),
             qPrintable(boxes.last().text));
    QCOMPARE(console.receiveView()->text(), QStringLiteral("kept"));

    console.click(IDC_OPEN);
    QVERIFY(console.shownOpen());
    line.write(" and more");
    QTRY_COMPARE(console.receiveView()->text(), QStringLiteral("kept and more"));
    QCOMPARE(boxes.count(), 1);
}

// The window's thread blocked for 10 s (a clipboard owner that does not answer,
// say) while the far end sends at 115200 baud, without flow control: the line
// keeps being read. A pseudo-terminal holds about 68 KiB before its far end's
// writes are refused; a UART's driver drops bytes at about 4 KiB. Every write
// of the far end here is taken whole, and every byte arrives in order.
void FaultsTest::noByteIsLostWhileTheWindowIsBlocked()
{
    Pty line;
    line.publishAs(1);
    ConsoleFixture console;
    MessageBoxes boxes;
    console.openPort(1);

    constexpr int kPieceBytes = 1152; // 100 ms of the line at 115200 baud
    constexpr int kPieces = 105;
    const QByteArray sent = numberedByteLines(qsizetype(kPieceBytes) * kPieces);
    std::atomic<qint64> refused{0};
    std::thread farEnd([&] {
        for (int piece = 0; piece < kPieces; ++piece) {
            const ssize_t n = ::write(line.masterFd(), sent.constData() + qsizetype(piece) * kPieceBytes, kPieceBytes);
            refused += kPieceBytes - std::max<ssize_t>(n, 0); // what a UART would have dropped
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    QTRY_VERIFY_WITH_TIMEOUT(console.receiveView()->length() > 0, 20000); // the stream flows
    std::this_thread::sleep_for(std::chrono::seconds(10)); // and the window's thread stops
    farEnd.join();
    QCOMPARE(refused.load(), qint64(0));
    QTRY_COMPARE_WITH_TIMEOUT(console.receiveView()->length(), sent.size(), 20000);
    QCOMPARE(console.received(), sent);
    QCOMPARE(boxes.count(), 0);
}

void FaultsTest::deviceRemovedBetweenChoosingAndOpening()
{
    // The user's link names the adapter by its udev name, as in /dev/serial/by-id,
    // which goes with the adapter. (A pseudo-terminal's own number can be taken
    // by a test running beside this one as soon as it is free.)
    auto line = std::make_unique<Pty>();
    QTemporaryDir byId;
    const QString adapter = byId.filePath(QStringLiteral("usb-Kelvaro_ZigBee-if00"));
    QVERIFY(QFile::link(line->devicePath(), adapter));
    QDir().mkpath(serial::portLinkFolder());
    QVERIFY(QFile::link(adapter, Pty::linkPath(2))); // a link of the user's own, which stays
    ConsoleFixture console;
    MessageBoxes boxes;
    console.choose(IDC_PORT, 1);
    QComboBox *ports = console.selector(IDC_PORT);
    ports->showPopup();
    QVERIFY(ports->itemData(1, Qt::ToolTipRole).toString().contains(adapter));
    ports->hidePopup();

    // The adapter is unplugged: its device and its udev name go; the user's link stays.
    QVERIFY(QFile::remove(adapter));
    line.reset();
    console.click(IDC_OPEN);

    QCOMPARE(boxes.count(), 1);
    QVERIFY2(boxes.last().text.startsWith(QStringLiteral("COM2 对应的设备 %1 不存在").arg(adapter)),
             qPrintable(boxes.last().text));
    QVERIFY(!console.shownOpen());
    QVERIFY(console.button(IDC_OPEN)->isEnabled());
    QVERIFY(!console.button(IDC_CLOSE)->isEnabled());
}

void FaultsTest::linkToAPlainFileIsRefused()
{
    QTemporaryFile file;
    QVERIFY(file.open());
    file.write("not a serial line");
    file.flush();
    const QDateTime modified = QFileInfo(file.fileName()).lastModified();
    QDir().mkpath(serial::portLinkFolder());
    QVERIFY(QFile::link(file.fileName(), Pty::linkPath(3)));

    ConsoleFixture console;
    MessageBoxes boxes;
    console.openPort(3);

    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().text,
             msg::notTerminal(3, QFileInfo(file.fileName()).canonicalFilePath(),
                              QString::fromLocal8Bit(std::strerror(ENOTTY))));
    QVERIFY(!console.shownOpen());
    file.seek(0);
    QCOMPARE(file.readAll(), QByteArray("not a serial line"));
    QCOMPARE(QFileInfo(file.fileName()).lastModified(), modified);
}

KELVARO_TEST_MAIN(FaultsTest)
#include "tst_faults.moc"
