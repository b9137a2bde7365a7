// The console on a real serial line: opening and closing with the chosen
// settings, receiving every byte exactly, sending the send box, clearing, and a
// device that goes away, all through the window as a user works it.
#include "base/TextCodec.h"
#include "console/CTAMRIVODlg.h"
#include "console/CommandRunner.h"
#include "console/PendingSettings.h"
#include "console/PortList.h"
#include "console/UserCommands.h"
#include "resources/resource.h"
#include "serial/PortMessages.h"
#include "tests/support/ConsoleFixture.h"
#include "tests/support/DialogFields.h"
#include "tests/support/LineTests.h"
#include "tests/support/MessageBoxes.h"
#include "tests/support/Pty.h"
#include "tests/support/TestMain.h"

#include <QAbstractItemView>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <termios.h>

using namespace testing;
namespace msg = serial::messages;

namespace {

// The settings belong to the terminal, not to a descriptor, so reading them through the slave
// descriptor held by the test shows what the console set through its own.
termios lineSettings(const Pty &line)
{
    termios settings{};
    tcgetattr(line.slaveFd(), &settings);
    return settings;
}

bool portIsOpen(ConsoleFixture &console)
{
    return console.shownOpen();
}

} // namespace

class TerminalTest : public testing::LineTests {
    Q_OBJECT

private slots:

    void openingSetsTheChosenLine_data();
    void openingSetsTheChosenLine();
    void highPortNumbersAreNumbers_data();
    void highPortNumbersAreNumbers();
    void failedOpeningLeavesTheButtons();
    void waitingInputIsDropped();
    void portListNamesItsDevices();
    void aChangeWhileOpenIsMarkedAsWaitingForTheNextOpening();

    void sendWritesTheSendBoxExactly();
    void sendAfterARefusedCommandWritesTheSendBox();
    void clearDuringReceptionStartsAnew();
    void unpluggedDeviceIsReportedAtOnce();
    void sendCutOffByAHangUpIsReportedAtOnce();
    void aPeriodicSendCutOffCountsWhatItLeftUnsent();
    void closingWithASendQueuedSaysWhatWasNotSent();
};

// The rows are the full product of five speeds, four data sizes and two stop bit choices, 40 in
// all. The first three columns are positions in the selectors, and the last is the settings text
// they must give: 2, 2, 1 is "38400,n,7,2". A choice added to or moved in a selector shifts these
// positions.
void TerminalTest::openingSetsTheChosenLine_data()
{
    QTest::addColumn<int>("baudIndex");
    QTest::addColumn<int>("dataIndex");
    QTest::addColumn<int>("stopIndex");
    QTest::addColumn<QByteArray>("settings");
    QTest::newRow("9600,n,5,1") << 0 << 0 << 0 << QByteArray("9600,n,5,1");
    QTest::newRow("9600,n,5,2") << 0 << 0 << 1 << QByteArray("9600,n,5,2");
    QTest::newRow("9600,n,6,1") << 0 << 1 << 0 << QByteArray("9600,n,6,1");
    QTest::newRow("9600,n,6,2") << 0 << 1 << 1 << QByteArray("9600,n,6,2");
    QTest::newRow("9600,n,7,1") << 0 << 2 << 0 << QByteArray("9600,n,7,1");
    QTest::newRow("9600,n,7,2") << 0 << 2 << 1 << QByteArray("9600,n,7,2");
    QTest::newRow("9600,n,8,1") << 0 << 3 << 0 << QByteArray("9600,n,8,1");
    QTest::newRow("9600,n,8,2") << 0 << 3 << 1 << QByteArray("9600,n,8,2");
    QTest::newRow("19200,n,5,1") << 1 << 0 << 0 << QByteArray("19200,n,5,1");
    QTest::newRow("19200,n,5,2") << 1 << 0 << 1 << QByteArray("19200,n,5,2");
    QTest::newRow("19200,n,6,1") << 1 << 1 << 0 << QByteArray("19200,n,6,1");
    QTest::newRow("19200,n,6,2") << 1 << 1 << 1 << QByteArray("19200,n,6,2");
    QTest::newRow("19200,n,7,1") << 1 << 2 << 0 << QByteArray("19200,n,7,1");
    QTest::newRow("19200,n,7,2") << 1 << 2 << 1 << QByteArray("19200,n,7,2");
    QTest::newRow("19200,n,8,1") << 1 << 3 << 0 << QByteArray("19200,n,8,1");
    QTest::newRow("19200,n,8,2") << 1 << 3 << 1 << QByteArray("19200,n,8,2");
    QTest::newRow("38400,n,5,1") << 2 << 0 << 0 << QByteArray("38400,n,5,1");
    QTest::newRow("38400,n,5,2") << 2 << 0 << 1 << QByteArray("38400,n,5,2");
    QTest::newRow("38400,n,6,1") << 2 << 1 << 0 << QByteArray("38400,n,6,1");
    QTest::newRow("38400,n,6,2") << 2 << 1 << 1 << QByteArray("38400,n,6,2");
    QTest::newRow("38400,n,7,1") << 2 << 2 << 0 << QByteArray("38400,n,7,1");
    QTest::newRow("38400,n,7,2") << 2 << 2 << 1 << QByteArray("38400,n,7,2");
    QTest::newRow("38400,n,8,1") << 2 << 3 << 0 << QByteArray("38400,n,8,1");
    QTest::newRow("38400,n,8,2") << 2 << 3 << 1 << QByteArray("38400,n,8,2");
    QTest::newRow("57600,n,5,1") << 3 << 0 << 0 << QByteArray("57600,n,5,1");
    QTest::newRow("57600,n,5,2") << 3 << 0 << 1 << QByteArray("57600,n,5,2");
    QTest::newRow("57600,n,6,1") << 3 << 1 << 0 << QByteArray("57600,n,6,1");
    QTest::newRow("57600,n,6,2") << 3 << 1 << 1 << QByteArray("57600,n,6,2");
    QTest::newRow("57600,n,7,1") << 3 << 2 << 0 << QByteArray("57600,n,7,1");
    QTest::newRow("57600,n,7,2") << 3 << 2 << 1 << QByteArray("57600,n,7,2");
    QTest::newRow("57600,n,8,1") << 3 << 3 << 0 << QByteArray("57600,n,8,1");
    QTest::newRow("57600,n,8,2") << 3 << 3 << 1 << QByteArray("57600,n,8,2");
    QTest::newRow("115200,n,5,1") << 4 << 0 << 0 << QByteArray("115200,n,5,1");
    QTest::newRow("115200,n,5,2") << 4 << 0 << 1 << QByteArray("115200,n,5,2");
    QTest::newRow("115200,n,6,1") << 4 << 1 << 0 << QByteArray("115200,n,6,1");
    QTest::newRow("115200,n,6,2") << 4 << 1 << 1 << QByteArray("115200,n,6,2");
    QTest::newRow("115200,n,7,1") << 4 << 2 << 0 << QByteArray("115200,n,7,1");
    QTest::newRow("115200,n,7,2") << 4 << 2 << 1 << QByteArray("115200,n,7,2");
    QTest::newRow("115200,n,8,1") << 4 << 3 << 0 << QByteArray("115200,n,8,1");
    QTest::newRow("115200,n,8,2") << 4 << 3 << 1 << QByteArray("115200,n,8,2");
}

void TerminalTest::openingSetsTheChosenLine()
{
    QFETCH(int, baudIndex);
    QFETCH(int, dataIndex);
    QFETCH(int, stopIndex);
    QFETCH(QByteArray, settings);
    Pty line;
    line.publishAs(1);
    ConsoleFixture console;
    console.choose(IDC_BAUD, baudIndex);
    console.choose(IDC_DATABITS, dataIndex);
    console.choose(IDC_STOPBITS, stopIndex);
    console.click(IDC_OPEN);

    QVERIFY(portIsOpen(console));
    QCOMPARE(testing::fields(console.dlg()).m_comm.GetSettings(), settings);
    const termios set = lineSettings(line);
    const speed_t speeds[] = {B9600, B19200, B38400, B57600, B115200};
    QCOMPARE(cfgetospeed(&set), speeds[baudIndex]);
    // A pseudo-terminal keeps the speed and the stop bits it is given; it
    // forces eight data bits and no parity whatever it is told.
    QCOMPARE(bool(set.c_cflag & CSTOPB), stopIndex == 1);
    QVERIFY(!console.button(IDC_OPEN)->isEnabled());
    QVERIFY(console.button(IDC_CLOSE)->isEnabled());

    console.click(IDC_CLOSE);
    QVERIFY(!portIsOpen(console));
    QVERIFY(console.button(IDC_OPEN)->isEnabled());
    QVERIFY(!console.button(IDC_CLOSE)->isEnabled());
}

// These are the numbers with two digits, 10 to 16. A port taken from the text of its name by one
// digit would open COM1 for each of them.
void TerminalTest::highPortNumbersAreNumbers_data()
{
    QTest::addColumn<int>("number");
    for (int number = 10; number <= 16; ++number)
        QTest::newRow(qPrintable(QStringLiteral("COM%1").arg(number))) << number;
}

void TerminalTest::highPortNumbersAreNumbers()
{
    QFETCH(int, number);
    Pty line;
    line.publishAs(number);
    ConsoleFixture console;
    console.openPort(number);
    QVERIFY(portIsOpen(console));
    QCOMPARE(testing::fields(console.dlg()).m_comm.GetCommPort(), short(number));
    QCOMPARE(testing::fields(console.dlg()).m_comm.deviceName(), QFileInfo(line.devicePath()).canonicalFilePath());
}

void TerminalTest::failedOpeningLeavesTheButtons()
{
    Pty line;
    line.publishAs(2);
    ConsoleFixture console;
    MessageBoxes boxes;

    console.openPort(5);
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().icon, QMessageBox::Critical);
    QCOMPARE(boxes.last().text, msg::noDevice(5));
    QVERIFY(!portIsOpen(console));
    QVERIFY(console.button(IDC_OPEN)->isEnabled());
    QVERIFY(!console.button(IDC_CLOSE)->isEnabled());
    QCOMPARE(testing::fields(console.dlg()).m_comm.GetCommPort(), short(5)); // set before the step that failed

    console.openPort(2);
    QCOMPARE(boxes.count(), 1);
    QVERIFY(portIsOpen(console));
    QVERIFY(!console.button(IDC_OPEN)->isEnabled());
    QVERIFY(console.button(IDC_CLOSE)->isEnabled());
}

void TerminalTest::waitingInputIsDropped()
{
    Pty line;
    line.publishAs(1);
    // Written while the console does not yet exist, so these bytes are already waiting in the
    // line's input when the port opens.
    line.write("left over from before");
    ConsoleFixture console;
    console.openPort(1);
    line.write("after");
    // The comparison runs the event loop until it holds or its time is up. Had the waiting bytes
    // survived the opening, they would stand in front of "after" and the two would never be equal.
    QTRY_COMPARE(console.received(), QByteArray("after"));
    QCOMPARE(console.receiveView()->text(), QStringLiteral("after"));
}

// The selectors stay free while the port is open; what they show that the
// open port does not use is marked beside them, until the next opening.
void TerminalTest::aChangeWhileOpenIsMarkedAsWaitingForTheNextOpening()
{
    Pty line;
    line.publishAs(1);
    ConsoleFixture console;
    console::PendingSettings &pending = console.dlg().pendingSettings();
    const QList<int> ids{IDC_PORT, IDC_BAUD, IDC_DATABITS, IDC_STOPBITS};
    const auto marked = [&] {
        QList<int> marks;
        for (int id : ids) {
            if (pending.pending(console.selector(id)))
                marks.append(id);
        }
        return marks;
    };
    console.choose(IDC_BAUD, 1); // closed: every choice is for the next opening, and none is marked
    QCOMPARE(marked(), QList<int>{});
    console.openPort(1);
    QCOMPARE(marked(), QList<int>{});
    QVERIFY2(console.selector(IDC_PORT)->toolTip().contains(line.devicePath()),
             qPrintable(console.selector(IDC_PORT)->toolTip()));
    const QString openBaud = console.selector(IDC_BAUD)->currentText();
    // Held arrows walk the port number on; a typed rate that is no item waits too.
    console.selector(IDC_PORT)->setFocus();
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(console.selector(IDC_PORT), Qt::Key_Down);
    console.choose(IDC_BAUD, 3);
    QCOMPARE(marked(), (QList<int>{IDC_PORT, IDC_BAUD}));
    QVERIFY2(console.selector(IDC_BAUD)->toolTip().contains(openBaud),
             qPrintable(console.selector(IDC_BAUD)->toolTip()));
    console.typeIntoSelector(IDC_DATABITS, QStringLiteral("x"));
    QCOMPARE(marked(), (QList<int>{IDC_PORT, IDC_BAUD, IDC_DATABITS}));
    // What is sent still goes to the open port, at its rate.
    console.type(console.sendBox(), QStringLiteral("AT"));
    console.click(IDC_SEND);
    KELVARO_COMPARE_READ(line, QByteArray("AT"));
    // Back to the open port's values: nothing waits.
    console.choose(IDC_PORT, 0);
    console.choose(IDC_DATABITS, console.selector(IDC_DATABITS)->findText(QStringLiteral("8")));
    QCOMPARE(marked(), QList<int>{IDC_BAUD});
    console.click(IDC_CLOSE);
    QCOMPARE(marked(), QList<int>{});
    MessageBoxes boxes;
    console.click(IDC_OPEN);
    QVERIFY2(boxes.count() == 0, qPrintable(boxes.count() ? boxes.last().text : QString()));
    QVERIFY(console.shownOpen());
    QCOMPARE(marked(), QList<int>{});
}

void TerminalTest::portListNamesItsDevices()
{
    Pty line;
    line.publishAs(3);
    ConsoleFixture console;
    QComboBox *ports = console.selector(IDC_PORT);
    ports->showPopup(); // the tool tips are brought up to date as the list opens
    ports->hidePopup();
    const QString tip = ports->itemData(2, Qt::ToolTipRole).toString();
    QVERIFY2(tip.contains(line.devicePath()), qPrintable(tip));
    QVERIFY(tip.contains(Pty::linkPath(3)));
    QVERIFY(ports->itemData(15, Qt::ToolTipRole).toString().contains(QStringLiteral("没有设备")));
    // Each entry shows it beside its number, which stays the entry's text;
    // one with nothing behind it is greyed, and still offered.
    const QString shown = ports->itemData(2, console::PortList::kDetailRole).toString();
    QVERIFY2(shown.startsWith(line.devicePath().mid(5)) && shown.contains(QStringLiteral("链接")), qPrintable(shown));
    QCOMPARE(ports->itemText(2), QStringLiteral("COM3"));
    QVERIFY(!ports->itemData(2, Qt::ForegroundRole).isValid());
    QCOMPARE(ports->itemData(15, console::PortList::kDetailRole).toString(), QString());
    QVERIFY(ports->itemData(15, Qt::ForegroundRole).isValid());
    QVERIFY(ports->model()->flags(ports->model()->index(15, 0)) & Qt::ItemIsEnabled);
    // The list is wide enough to show it whole.
    const QFontMetrics metrics(ports->view()->font());
    QVERIFY(ports->view()->minimumWidth() > metrics.horizontalAdvance(QStringLiteral("COM3  ") + shown));
}

void TerminalTest::sendWritesTheSendBoxExactly()
{
    OpenLine rig;
    auto &[line, console] = rig;
    console.type(console.sendBox(), QStringLiteral(" AT+GETCFG  "));
    console.click(IDC_SEND);
    KELVARO_COMPARE_READ(line, QByteArray(" AT+GETCFG  "));
    QCOMPARE(console.sendBox()->text(), QStringLiteral(" AT+GETCFG  "));
    QCOMPARE(console.receiveView()->text(), QString()); // nothing echoed

    // A typed line break is CR LF on the line; pasted text keeps its own line ends.
    console.type(console.sendBox(), QStringLiteral("two"));
    QTest::keyClick(console.sendBox(), Qt::Key_Return, Qt::ControlModifier);
    ConsoleFixture::enterText(console.sendBox(), QStringLiteral("lines"));
    console.click(IDC_SEND);
    KELVARO_COMPARE_READ(line, QByteArray("two\r\nlines"));
    console.paste(console.sendBox(), QStringLiteral("a\nb\r\nc\rd"));
    console.click(IDC_SEND);
    KELVARO_COMPARE_READ(line, QByteArray("a\nb\r\nc\rd"));

    console.type(console.sendBox(), QString());
    console.click(IDC_SEND);
    KELVARO_COMPARE_READ(line, QByteArray());
    QCOMPARE(console.sendBox()->text(), QString());
}

// A command refused with the port closed leaves the send box as it was; the
// next 发送 writes what the box shows, not the refused command.
void TerminalTest::sendAfterARefusedCommandWritesTheSendBox()
{
    Pty line;
    line.publishAs(1);
    ConsoleFixture console;
    MessageBoxes boxes;
    console.type(console.sendBox(), QStringLiteral("typed"));
    // Two different commands, each refused with a box of its own, which makes the count 2.
    console.click(IDC_FORWARD);
    console.click(IDC_READCFG);
    QCOMPARE(boxes.count(), 2);
    QCOMPARE(console.sendBox()->text(), QStringLiteral("typed"));

    console.openPort(1);
    console.click(IDC_SEND);
    // Exactly "typed" also shows that the refused commands were not kept back to go out once the
    // port was open.
    KELVARO_COMPARE_READ(line, QByteArray("typed"));
    QCOMPARE(console.sendBox()->text(), QStringLiteral("typed"));
}

void TerminalTest::clearDuringReceptionStartsAnew()
{
    OpenLine rig;
    auto &[line, console] = rig;
    line.write("before");
    QTRY_COMPARE(console.received(), QByteArray("before"));
    console.click(IDC_CLEAR);
    QCOMPARE(console.received(), QByteArray());
    QCOMPARE(console.receiveView()->text(), QString());
    line.write("after");
    QTRY_COMPARE(console.received(), QByteArray("after"));
    QCOMPARE(console.receiveView()->text(), QStringLiteral("after"));

    console.click(IDC_CLOSE);
    console.click(IDC_CLEAR); // with the port closed too
    QCOMPARE(console.receiveView()->text(), QString());
}

void TerminalTest::unpluggedDeviceIsReportedAtOnce()
{
    auto line = std::make_unique<Pty>();
    line->publishAs(1);
    ConsoleFixture console;
    MessageBoxes boxes;
    console.openPort(1);
    line->write("last words");
    QTRY_COMPARE(console.received(), QByteArray("last words"));
    const QString device = testing::fields(console.dlg()).m_comm.deviceName();

    line->closeMaster(); // while the line is quiet
    QTRY_COMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().text, msg::disconnected(device, QString::fromLocal8Bit(std::strerror(EIO))));
    QVERIFY(!portIsOpen(console));
    QVERIFY(console.button(IDC_OPEN)->isEnabled());
    QVERIFY(!console.button(IDC_CLOSE)->isEnabled());
    QCOMPARE(console.received(), QByteArray("last words"));
    QTest::qWait(100);
    QCOMPARE(boxes.count(), 1); // said once

    line = std::make_unique<Pty>(); // the device is back
    line->publishAs(1);
    console.click(IDC_OPEN);
    QCOMPARE(boxes.count(), 1);
    QVERIFY(portIsOpen(console));
    console.click(IDC_READCFG);
    KELVARO_COMPARE_READ(*line, QByteArray("AT+GETCFG"));
}

// A send that the far end's hang-up cuts off says so at once, with how much
// went out, and the port shows closed; nothing waits for the next write.
void TerminalTest::sendCutOffByAHangUpIsReportedAtOnce()
{
    auto line = std::make_unique<Pty>();
    line->publishAs(1);
    ConsoleFixture console;
    MessageBoxes boxes;
    console.openPort(1);
    const QString device = testing::fields(console.dlg()).m_comm.deviceName();
    console.paste(console.sendBox(), QString(10 * 1024 * 1024, u'x'));
    console.click(IDC_SEND);
    QCOMPARE(boxes.count(), 0);
    QVERIFY(testing::fields(console.dlg()).m_comm.bytesToWrite() > 0);
    // The far end takes a megabyte of it, then hangs up.
    QByteArray arrived;
    QElapsedTimer reading;
    reading.start();
    char buffer[4096];
    while (arrived.size() < 1024 * 1024 && reading.elapsed() < 20000) {
        const ssize_t n = ::read(line->masterFd(), buffer, sizeof buffer);
        if (n > 0)
            arrived.append(buffer, n);
    }
    QVERIFY(arrived.size() >= 1024 * 1024);

    line->closeMaster();
    QTRY_COMPARE(boxes.count(), 1);
    const QString text = boxes.last().text;
    QVERIFY2(text.startsWith(QStringLiteral("发送中断：串口设备 %1 已断开连接").arg(device)), qPrintable(text));
    static const QRegularExpression counts(
        QStringLiteral("要发送的 (\\d+) 字节中，对方最多收到了 (\\d+) 字节，至少还有 (\\d+) 字节没有发出"));
    const QRegularExpressionMatch match = counts.match(text);
    QVERIFY2(match.hasMatch(), qPrintable(text));
    const qint64 sent = match.captured(2).toLongLong();
    QVERIFY(sent >= arrived.size());
    QCOMPARE(match.captured(1).toLongLong(), 10 * 1024 * 1024);
    QCOMPARE(sent + match.captured(3).toLongLong(), 10 * 1024 * 1024);
    QVERIFY(!portIsOpen(console));
    QVERIFY(console.button(IDC_OPEN)->isEnabled());
    QVERIFY(!console.button(IDC_CLOSE)->isEnabled());

    console.click(IDC_SEND); // the port is closed now, and says so
    QCOMPARE(boxes.count(), 2);
    QCOMPARE(boxes.last().text, msg::notOpen());
}

// A periodic send writes on the port's own thread: cut off by a hang-up
// with a repeat still queued, the message counts that repeat, never a
// negative number of bytes received.
void TerminalTest::aPeriodicSendCutOffCountsWhatItLeftUnsent()
{
    auto line = std::make_unique<Pty>();
    line->publishAs(1);
    ConsoleFixture console;
    MessageBoxes boxes;
    console.openPort(1);
    console::UserCommand heartbeat{QStringLiteral("心跳"), {}, {}, 1, 10};
    console::CommandStep step;
    step.text = QString(94, u'P');
    heartbeat.steps.append(step);
    console.dlg().commandRunner().run(heartbeat);
    // The far end reads nothing: the system's buffer fills, then a repeat waits.
    QTRY_VERIFY_WITH_TIMEOUT(testing::fields(console.dlg()).m_comm.bytesToWrite() > 0, 20000);
    line->closeMaster();
    QTRY_VERIFY(boxes.count() >= 1);
    const QString text = boxes.shown().first().text;
    static const QRegularExpression counts(
        QStringLiteral("要发送的 (\\d+) 字节中，对方最多收到了 (-?\\d+) 字节，至少还有 (\\d+) 字节没有发出"));
    const QRegularExpressionMatch match = counts.match(text);
    QVERIFY2(match.hasMatch(), qPrintable(text));
    QVERIFY2(match.captured(2).toLongLong() >= 0, qPrintable(text));
    QCOMPARE(match.captured(2).toLongLong() + match.captured(3).toLongLong(), match.captured(1).toLongLong());
    // Said once, by the console; the send ends with the port.
    QTRY_VERIFY(!console.dlg().commandRunner().running());
    QCoreApplication::processEvents();
    QCOMPARE(boxes.count(), 1);
}

// 关闭 while a send is still queued drops the rest, and says how much: the far
// end gets exactly the bytes that the message does not count.
void TerminalTest::closingWithASendQueuedSaysWhatWasNotSent()
{
    Pty line;
    line.publishAs(1);
    ConsoleFixture console;
    MessageBoxes boxes;
    console.openPort(1);
    const QString device = testing::fields(console.dlg()).m_comm.deviceName();
    constexpr qsizetype kSent = 4 * 1024 * 1024;
    console.paste(console.sendBox(), QString(kSent, u'x'));
    console.click(IDC_SEND);
    QCOMPARE(boxes.count(), 0);
    console.click(IDC_CLOSE);
    QVERIFY(!portIsOpen(console));
    QVERIFY(console.button(IDC_OPEN)->isEnabled());
    QVERIFY(!console.button(IDC_CLOSE)->isEnabled());
    QCOMPARE(boxes.count(), 1);
    static const QRegularExpression unsent(
        QStringLiteral("^串口设备 (.+) 已关闭，还有 (\\d+) 字节没有发出，已被丢弃。$"));
    const QRegularExpressionMatch match = unsent.match(boxes.last().text);
    QVERIFY2(match.hasMatch(), qPrintable(boxes.last().text));
    QCOMPARE(match.captured(1), device);
    const QByteArray arrived = line.readUntilIdle(200, 20000);
    QCOMPARE(arrived.size() + match.captured(2).toLongLong(), kSent);

    // With nothing queued, closing says nothing.
    console.click(IDC_OPEN);
    console.type(console.sendBox(), QStringLiteral("short"));
    console.click(IDC_SEND);
    QCOMPARE(line.readAtLeast(5), QByteArray("short"));
    console.click(IDC_CLOSE);
    QCOMPARE(boxes.count(), 1);
}

KELVARO_TEST_MAIN(TerminalTest)
#include "tst_terminal.moc"
