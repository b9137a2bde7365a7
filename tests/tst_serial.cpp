// The serial link on real lines (pseudo-terminals, the test holding the far
// end): every byte both ways, streams and lone answers, a full line, and a
// device that goes away. Who may open a port is tested in tst_portaccess.
#include "resources/SelectorTables.h"
#include "serial/ArrivalPacing.h"
#include "serial/CMSComm.h"
#include "serial/CommError.h"
#include "serial/PortOpening.h"
#include "serial/PortSettings.h"
#include "tests/support/LineTests.h"
#include "tests/support/PortHelpers.h"
#include "tests/support/Pty.h"
#include "tests/support/TestMain.h"

#include <QElapsedTimer>
#include <QSignalSpy>

#include <QScopeGuard>

#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

using namespace testing;
namespace msg = serial::messages;

namespace {

// Polls every millisecond: the control's waits for more bytes last a few tens of
// milliseconds, shorter than QTRY_VERIFY's steps.
template<typename Done> bool spinUntil(const Done &done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 5000)
        QTest::qWait(1);
    return done();
}

QString canonical(const QString &path)
{
    return QFileInfo(path).canonicalFilePath();
}

// Collects what Input yields at every receive event.
struct Receiver {
    explicit Receiver(CMSComm &comm)
    {
        QObject::connect(&comm, &CMSComm::OnComm, &context, [&comm, this] {
            events.append(comm.GetCommEvent());
            if (comm.GetCommEvent() == CMSComm::comEvReceive) {
                const QByteArray input = comm.GetInput();
                largestRead = std::max(largestRead, input.size());
                bytes += input;
            }
        });
    }
    QObject context;
    QByteArray bytes;
    QList<short> events;
    qsizetype largestRead = 0;
};

// COM1 on a pseudo-terminal, opened, with what it raises gathered.
struct ComOneOpen {
    ComOneOpen()
    {
        line.publishAs(1);
        openPort(comm, 1);
    }
    Pty line;
    CMSComm comm;
    Receiver receiver{comm};
};

QByteArray everyByteValue()
{
    QByteArray bytes;
    for (int value = 0; value < 256; ++value)
        bytes.append(static_cast<char>(value));
    return bytes;
}

} // namespace

class SerialTest : public testing::LineTests {
    Q_OBJECT

private slots:

    void everyByteCrossesBothWays();
    void readsStayWithinTheReceiveBuffer();
    void waitingInputIsDroppedAtOpening();
    void aFullLineQueuesTheBytes();
    void streamWaitFitsEveryBaudRate();
    void streamedBytesArriveWholeAndInOrder_data();
    void streamedBytesArriveWholeAndInOrder();
    void aLoneAnswerIsTakenAtOnce();
    void aSteadyStreamIsToldInPiecesOfManyArrivals();
    void bytesWaitingWhenTheDeviceGoesAreKept();
    void unpluggedDeviceStopsTheControlListening();
};

void SerialTest::everyByteCrossesBothWays()
{
    Pty line;
    line.publishAs(2);
    CMSComm comm;
    Receiver receiver(comm);
    openPort(comm, 2);
    QCOMPARE(comm.deviceName(), canonical(line.devicePath()));

    const QByteArray bytes = everyByteValue().repeated(4);
    line.write(bytes);
    QTRY_COMPARE(receiver.bytes.size(), bytes.size());
    QCOMPARE(receiver.bytes, bytes);

    comm.SetOutput(bytes);
    KELVARO_COMPARE_READ(line, bytes);
}

void SerialTest::readsStayWithinTheReceiveBuffer()
{
    ComOneOpen opened;
    const QByteArray bytes(64 * 1024, 'x');
    opened.line.write(bytes);
    QTRY_COMPARE(opened.receiver.bytes.size(), bytes.size());
    QVERIFY(opened.receiver.largestRead <= opened.comm.GetInBufferSize());
    QCOMPARE(opened.comm.GetInBufferSize(), short(1024));
}

void SerialTest::waitingInputIsDroppedAtOpening()
{
    Pty line;
    line.publishAs(1);
    line.write("stale bytes from before");
    CMSComm comm;
    Receiver receiver(comm);
    openPort(comm, 1);
    line.write("fresh");
    QTRY_COMPARE(receiver.bytes, QByteArray("fresh"));
}

void SerialTest::aFullLineQueuesTheBytes()
{
    Pty line;
    line.publishAs(1);
    CMSComm comm;
    openPort(comm, 1);
    // Far more than the line holds while its far end does not read: the write
    // returns at once and the rest waits in the control.
    const QByteArray bytes = everyByteValue().repeated(4096);
    QElapsedTimer timer;
    timer.start();
    comm.SetOutput(bytes);
    comm.SetOutput("tail");
    QVERIFY(comm.bytesToWrite() > 0);
    QVERIFY(!comm.isDisconnected());
    QCOMPARE(line.readAtLeast(bytes.size() + 4), bytes + "tail");
    QCOMPARE(comm.bytesToWrite(), 0);
}

// At every baud rate of the list, the wait for more of a stream lets at most a
// quarter of the read buffer fill: QSerialPort never stops reading the line,
// and the kernel's 4 KiB never fill.
void SerialTest::streamWaitFitsEveryBaudRate()
{
    constexpr int kBuffer = 1024;
    for (const auto &[text, baud] : resources::kBaudSelector.rows) {
        const int waitMs = serial::coalesceMs(baud, kBuffer);
        const double bytesInTheWait = baud / 10.0 * waitMs / 1000.0;
        QVERIFY2(waitMs > 0 && waitMs <= serial::kMaxCoalesceMs, qPrintable(QString::number(baud)));
        QVERIFY2(bytesInTheWait <= kBuffer / 4.0,
                 qPrintable(QStringLiteral("%1 baud: %2 bytes").arg(baud).arg(bytesInTheWait)));
    }
    QCOMPARE(serial::coalesceMs(115200, kBuffer), 22);
    QCOMPARE(serial::coalesceMs(9600, kBuffer), serial::kMaxCoalesceMs);
}

void SerialTest::streamedBytesArriveWholeAndInOrder_data()
{
    QTest::addColumn<int>("chunk");
    QTest::addColumn<int>("everyMs");
    QTest::addColumn<int>("chunks");
    QTest::newRow("a byte every millisecond, as USB adapters deliver") << 1 << 1 << 300;
    QTest::newRow("115 bytes every 10 ms (115200 baud)") << 115 << 10 << 30;
    QTest::newRow("pieces faster than the wait") << 40 << 15 << 30;
    QTest::newRow("one byte short of the read buffer") << 1023 << 5 << 6;
    QTest::newRow("the read buffer exactly") << 1024 << 5 << 6;
    QTest::newRow("one byte past it") << 1025 << 5 << 6;
    QTest::newRow("bursts of many buffers") << 10000 << 3 << 5;
}

void SerialTest::streamedBytesArriveWholeAndInOrder()
{
    QFETCH(int, chunk);
    QFETCH(int, everyMs);
    QFETCH(int, chunks);
    ComOneOpen opened;
    QByteArray sent;
    for (int i = 0; i < chunks; ++i) {
        QByteArray piece(chunk, '\0');
        for (int j = 0; j < chunk; ++j)
            piece[j] = static_cast<char>('!' + (sent.size() + j) % 90);
        opened.line.write(piece);
        sent += piece;
        QTest::qWait(everyMs);
    }
    QTRY_COMPARE(opened.receiver.bytes.size(), sent.size());
    QCOMPARE(opened.receiver.bytes, sent);
    QVERIFY(opened.receiver.largestRead <= 1024);
    // A stream of small pieces is taken in bigger ones (the first comes at once).
    if (chunk * 4 <= 1024)
        QVERIFY2(opened.receiver.events.size() < chunks, qPrintable(QString::number(opened.receiver.events.size())));
}

void SerialTest::aLoneAnswerIsTakenAtOnce()
{
    ComOneOpen opened;
    for (int answer = 0; answer < 3; ++answer) {
        QTest::qWait(serial::kQuietLineMs + 20); // a quiet line
        const qsizetype before = opened.receiver.bytes.size();
        opened.line.write("OK\r\n");
        QTRY_COMPARE(opened.receiver.bytes.size(), before + 4);
        QVERIFY(!opened.comm.waitsForMore()); // taken with its arrival, not after a wait
    }
    // In a stream the control waits for more. A loaded machine can take longer
    // than a quiet line between the two writes, which makes the second a lone
    // answer; such a round proves nothing and is tried again.
    bool sawWait = false;
    for (int round = 0; round < 5 && !sawWait; ++round) {
        QTest::qWait(serial::kQuietLineMs + 20);
        const qsizetype before = opened.receiver.bytes.size();
        opened.line.write("a");
        QVERIFY(spinUntil([&] { return opened.receiver.bytes.size() == before + 1; }));
        QElapsedTimer sinceFirst;
        sinceFirst.start();
        opened.line.write("b");
        QVERIFY(spinUntil([&] { return opened.comm.waitsForMore() || opened.receiver.bytes.size() == before + 2; }));
        if (opened.comm.waitsForMore()) {
            QCOMPARE(opened.comm.bytesWaiting(), 1);
            sawWait = true;
        } else {
            QVERIFY2(sinceFirst.elapsed() > serial::kQuietLineMs / 2, "the second byte of a stream was taken at once");
        }
        QVERIFY(spinUntil([&] { return opened.receiver.bytes.size() == before + 2; }));
        QCOMPARE(opened.receiver.bytes.right(2), QByteArray("ab"));
    }
    QVERIFY(sawWait);
}

// Once a stream has flowed for a second, its arrivals (here every 5 ms) wake
// the control's thread at most ten times a second; every byte still comes, in
// order.
void SerialTest::aSteadyStreamIsToldInPiecesOfManyArrivals()
{
    ComOneOpen opened;
    // A writer of its own, so that the stream does not wait for this thread.
    QByteArray sent;
    for (int piece = 0; piece < 440; ++piece)
        sent += QByteArray::number(piece).rightJustified(10, '0');
    std::thread writer([&] {
        for (qsizetype at = 0; at < sent.size(); at += 10) {
            opened.line.write(sent.mid(at, 10));
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    QTRY_VERIFY_WITH_TIMEOUT(opened.receiver.bytes.size() >= 240 * 10, 10000); // past its first second
    const qsizetype eventsBefore = opened.receiver.events.size();
    const qsizetype piecesBefore = opened.receiver.bytes.size() / 10;
    QTRY_COMPARE_WITH_TIMEOUT(opened.receiver.bytes.size(), sent.size(), 10000);
    writer.join();
    QCOMPARE(opened.receiver.bytes, sent);
    // Told in pieces of many arrivals (twenty at 5 ms writes and ten tellings
    // a second), never one a write. How many a second is the bench's to
    // measure (bench_receive --steady): a busy machine moves the clock here.
    const qsizetype events = opened.receiver.events.size() - eventsBefore;
    const qsizetype pieces = sent.size() / 10 - piecesBefore;
    QVERIFY2(events * 4 <= pieces, qPrintable(QStringLiteral("%1 events for %2 writes").arg(events).arg(pieces)));
}

// Bytes the control has read but not yet raised when the far end hangs up go to
// the console before the hang-up does.
void SerialTest::bytesWaitingWhenTheDeviceGoesAreKept()
{
    auto line = std::make_unique<Pty>();
    line->publishAs(1);
    CMSComm comm;
    Receiver receiver(comm);
    openPort(comm, 1);
    line->write("first");
    QVERIFY(spinUntil([&] { return receiver.bytes == "first"; }));
    line->write("last words"); // within a quiet line's time: the control waits for more
    QVERIFY(spinUntil([&] { return comm.waitsForMore() && comm.bytesWaiting() == 10; }));
    line->closeMaster();
    QTRY_VERIFY(receiver.events.contains(CMSComm::comEventDisconnected));
    QCOMPARE(receiver.bytes, QByteArray("firstlast words"));
    QCOMPARE(receiver.events.last(), CMSComm::comEventDisconnected);
}

void SerialTest::unpluggedDeviceStopsTheControlListening()
{
    auto line = std::make_unique<Pty>();
    line->publishAs(1);
    CMSComm comm;
    Receiver receiver(comm);
    openPort(comm, 1);
    const QString device = comm.deviceName();

    // A port that keeps listening to a hung-up device reports errors without
    // end (hundreds of thousands a second): once the control has seen the
    // hang-up, the port says nothing more.
    line->closeMaster();
    QTRY_VERIFY(comm.isDisconnected());
    const quint64 signalsSeen = comm.portSignals();
    QTest::qWait(300);
    QCOMPARE(comm.portSignals(), signalsSeen);
    QVERIFY(comm.GetPortOpen());
    QVERIFY(comm.isDisconnected());
    QCOMPARE(receiver.events, QList<short>{CMSComm::comEventDisconnected});

    try {
        comm.SetOutput("AT+GETCFG");
        QFAIL("the write went to a device that is gone");
    } catch (const CommError &error) {
        QVERIFY2(error.message().startsWith(QStringLiteral("串口设备 %1 已断开连接").arg(device)),
                 qPrintable(error.message()));
    }

    serial::closePort(comm);
    QVERIFY(!comm.GetPortOpen());
    line = std::make_unique<Pty>(); // the device is back, by the same name
    line->publishAs(1);
    openPort(comm, 1);
    line->write("back");
    QTRY_COMPARE(receiver.bytes, QByteArray("back"));
}

KELVARO_TEST_MAIN(SerialTest)
#include "tst_serial.moc"
