// Faults on real lines: the far end gone in the middle of a burst or between
// choosing and opening, opened and closed a hundred times, a far end that does
// not read, and a port link to a file that is no terminal. The console stays up,
// keeps what it received, loses nothing it was asked to send, and says clearly
// what happened.
#include "resources/resource.h"
#include "serial/PortDirectory.h"
#include "serial/PortMessages.h"
#include "tests/support/ConsoleFixture.h"
#include "tests/support/MessageBoxes.h"
#include "tests/support/ProcessStats.h"
#include "tests/support/Pty.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryFile>

#include <unistd.h>

using namespace testing;
namespace msg = serial::messages;

namespace {


int openDescriptors()
{
    return static_cast<int>(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::System).size());
}

QByteArray pattern(qsizetype size)
{
    QByteArray bytes(size, '\0');
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = static_cast<char>('A' + (i * 7 + i / 251) % 26);
    return bytes;
}

} // namespace

class FaultsTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void farEndClosedInTheMiddleOfABurst();
    void openedAndClosedAHundredTimes();
    void farEndThatDoesNotRead();
    void deviceRemovedBetweenChoosingAndOpening();
    void linkToAPlainFileIsRefused();
};

void FaultsTest::cleanup()
{
    Pty::removeAllLinks();
}

void FaultsTest::farEndClosedInTheMiddleOfABurst()
{
    auto line = std::make_unique<Pty>();
    line->publishAs(1);
    ConsoleFixture console;
    MessageBoxes boxes;
    console.openPort(1);

    const QByteArray burst = pattern(256 * 1024);
    line->write(burst.first(100 * 1024));
    QTRY_VERIFY(console.dlg().m_strReceive.size() > 0);
    line->closeMaster(); // gone while the console is still reading the burst

    const double before = processCpuSeconds();
    QTest::qWait(1000);
    QVERIFY(processCpuSeconds() - before < 0.3);
    // What arrived is exactly the start of what was sent, in order.
    const QByteArray received = console.dlg().m_strReceive.bytes();
    QVERIFY(!received.isEmpty());
    QVERIFY(burst.startsWith(received));
    QCOMPARE(console.receiveView()->text(), QString::fromLatin1(received));
    // Said once, at once, and the port shows closed.
    QCOMPARE(boxes.count(), 1);
    QVERIFY(boxes.last().text.contains(QStringLiteral("已断开连接")));
    QVERIFY(!console.dlg().m_comm.GetPortOpen());
    QVERIFY(console.button(IDC_OPEN)->isEnabled());
    QCOMPARE(console.dlg().m_strReceive.bytes(), received);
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
        QVERIFY2(console.dlg().m_comm.GetPortOpen(), qPrintable(QString::number(round)));
        const QByteArray bytes = "round " + QByteArray::number(round) + ";";
        line->write(bytes);
        QTRY_VERIFY(console.dlg().m_strReceive.bytes().endsWith(bytes));
        if (round % 3 == 0) {
            line->closeMaster(); // the far end goes first: the console closes the port
            QTRY_VERIFY(!console.dlg().m_comm.GetPortOpen());
            ++hungUpWhileOpen;
        }
        console.click(IDC_CLOSE);
        QVERIFY(!console.dlg().m_comm.GetPortOpen());
        QVERIFY(console.button(IDC_OPEN)->isEnabled());
        QVERIFY(!console.button(IDC_CLOSE)->isEnabled());
    }
    QCOMPARE(hungUpWhileOpen, 34);
    QCOMPARE(boxes.count(), hungUpWhileOpen); // each hang-up said once
    // Nothing leaked (Qt deletes the notifiers of a closed port later).
    QTRY_COMPARE(openDescriptors(), descriptors);
    QVERIFY(console.dlg().m_strReceive.bytes().startsWith("round 0;round 1;"));
    QVERIFY(console.dlg().m_strReceive.bytes().endsWith("round 99;"));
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
    QVERIFY(console.dlg().m_comm.bytesToWrite() > 0);
    QVERIFY(!console.dlg().m_comm.isDisconnected());
    QCOMPARE(line.readAtLeast(expected.size()), expected);
    QCOMPARE(console.dlg().m_comm.bytesToWrite(), 0);
}

void FaultsTest::deviceRemovedBetweenChoosingAndOpening()
{
    auto line = std::make_unique<Pty>();
    const QString device = line->devicePath();
    QDir().mkpath(serial::portLinkFolder());
    QVERIFY(QFile::link(device, Pty::linkPath(2))); // a link of the user's own, which stays
    ConsoleFixture console;
    MessageBoxes boxes;
    console.choose(IDC_PORT, 1);
    QComboBox *ports = console.selector(IDC_PORT);
    ports->showPopup();
    QVERIFY(ports->itemData(1, Qt::ToolTipRole).toString().contains(device));
    ports->hidePopup();

    line.reset(); // the device goes away; its link stays behind
    QVERIFY(!QFileInfo::exists(device));
    console.click(IDC_OPEN);

    QCOMPARE(boxes.count(), 1);
    QVERIFY2(boxes.last().text.startsWith(QStringLiteral("COM2 对应的设备 %1 不存在").arg(device)),
             qPrintable(boxes.last().text));
    QVERIFY(!console.dlg().m_comm.GetPortOpen());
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
    QVERIFY2(boxes.last().text.startsWith(
                 QStringLiteral("COM3 对应的 %1 不是串口设备").arg(QFileInfo(file.fileName()).canonicalFilePath())),
             qPrintable(boxes.last().text));
    QVERIFY(!console.dlg().m_comm.GetPortOpen());
    file.seek(0);
    QCOMPARE(file.readAll(), QByteArray("not a serial line"));
    QCOMPARE(QFileInfo(file.fileName()).lastModified(), modified);
}

KELVARO_TEST_MAIN(FaultsTest)
#include "tst_faults.moc"
