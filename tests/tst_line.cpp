// The line's commands of the window menu, through the real window and a
// pseudo-terminal: DTR and RTS shown as the line has them, set, kept for the
// next opening and the next run, the DTR pulse, a device without the lines;
// and the port opened again when its device comes back, only when asked, and
// only for the same device.
#include "console/Remembered.h"
#include "resources/resource.h"
#include "serial/DeviceIdentity.h"
#include "tests/support/ConsoleFixture.h"
#include "tests/support/DialogFields.h"
#include "tests/support/LineTests.h"
#include "tests/support/MessageBoxes.h"
#include "tests/support/ModemLines.h"
#include "tests/support/Pty.h"
#include "tests/support/TestMain.h"

#include <QScopeGuard>

#include <sys/ioctl.h>
#include <termios.h>

using namespace testing;

Q_DECLARE_METATYPE(serial::DeviceFacts)

namespace {

const QString kDtr = QStringLiteral("DTR");
const QString kRts = QStringLiteral("RTS");
const QString kPulse = QStringLiteral("复位");
const QString kReopen = QStringLiteral("设备重新插上后自动打开");

speed_t outputSpeed(const Pty &line)
{
    termios settings{};
    ::tcgetattr(line.slaveFd(), &settings);
    return cfgetospeed(&settings);
}

} // namespace

class LineTest : public testing::LineTests {
    Q_OBJECT

private slots:
    void initTestCase() { modemlines::enable(); }
    void parityAndFlowControlApplyAtTheNextOpening_data();
    void parityAndFlowControlApplyAtTheNextOpening();
    void theMenuKeepsTheSpecifiedItemsFirst();
    void dtrAndRtsAreShownAsTheLineHasThemAndKept();
    void thePulseDropsDtrForAMoment();
    void aDeviceWithoutTheLinesSaysSo();
    void identityTellsDevicesApart_data();
    void identityTellsDevicesApart();
    void theSameDeviceIsOpenedAgain();
    void aDeviceBackButHeldIsTriedUntilItOpens();
    void offByDefaultTheUnplugIsSaidAndNothingReopens();
    void choosingAPortEndsTheWait();
    void theTitleSaysWhatIsTrueNow();
};

// The window menu as specified (a separator, the About item), then the line's.
void LineTest::theMenuKeepsTheSpecifiedItemsFirst()
{
    ConsoleFixture console;
    const QList<ConsoleFixture::MenuItem> items = console.windowMenu();
    QVERIFY(items.size() >= 2);
    QVERIFY(items.at(0).text.isEmpty());
    QCOMPARE(items.at(1).text, QStringLiteral("关于 TAMRIVO(&A)..."));
    QStringList rest;
    for (qsizetype i = 2; i < items.size(); ++i)
        rest.append(items.at(i).text);
    QCOMPARE(rest, windowMenuAfterAbout());
    // Closed, the line's items wait for an open port.
    QVERIFY(!windowMenuItem(console, kDtr).enabled);
    QVERIFY(!windowMenuItem(console, kPulse).enabled);
    QVERIFY(windowMenuItem(console, kReopen).enabled);
    QVERIFY(!windowMenuItem(console, kReopen).checked);
}

void LineTest::parityAndFlowControlApplyAtTheNextOpening_data()
{
    QTest::addColumn<QStringList>("chosen"); // items of the window menu, in turn
    QTest::addColumn<QByteArray>("settings"); // the port control's, parity and all
    // Of PARODD | CRTSCTS, as the line has them. (A pseudo-terminal keeps no
    // PARENB: Linux clears it, as it sets CS8; the control's settings say it.)
    QTest::addColumn<tcflag_t>("controlFlags");
    QTest::addColumn<tcflag_t>("inputFlags"); // of IXON | IXOFF
    QTest::newRow("as specified") << QStringList() << QByteArray("115200,n,8,1") << tcflag_t(0) << tcflag_t(0);
    QTest::newRow("odd") << QStringList{QStringLiteral("校验位：奇校验")} << QByteArray("115200,o,8,1")
                         << tcflag_t(PARODD) << tcflag_t(0);
    QTest::newRow("even, RTS/CTS") << QStringList{QStringLiteral("校验位：偶校验"), QStringLiteral("流控制：RTS/CTS")}
                                   << QByteArray("115200,e,8,1") << tcflag_t(CRTSCTS) << tcflag_t(0);
    QTest::newRow("XON/XOFF, then none again")
        << QStringList{QStringLiteral("流控制：XON/XOFF"), QStringLiteral("校验位：奇校验"),
                       QStringLiteral("校验位：无")}
        << QByteArray("115200,n,8,1") << tcflag_t(0) << tcflag_t(IXON | IXOFF);
}

// Chosen while the port is closed, they hold from the next opening, and in the
// next run; the menu checks one of each.
void LineTest::parityAndFlowControlApplyAtTheNextOpening()
{
    QFETCH(QStringList, chosen);
    QFETCH(QByteArray, settings);
    QFETCH(tcflag_t, controlFlags);
    QFETCH(tcflag_t, inputFlags);
    {
        ConsoleFixture console;
        QVERIFY(windowMenuItem(console, QStringLiteral("校验位：无")).checked);
        QVERIFY(windowMenuItem(console, QStringLiteral("流控制：无")).checked);
        for (const QString &each : chosen) {
            console.chooseFromWindowMenu(each);
            QVERIFY(windowMenuItem(console, each).checked);
        }
    }
    Pty line;
    line.publishAs(1);
    ConsoleFixture console; // the next run
    console.openPort(1);
    QVERIFY(console.shownOpen());
    QCOMPARE(testing::fields(console.dlg()).m_comm.GetSettings(), settings);
    termios terminal{};
    QCOMPARE(::tcgetattr(line.slaveFd(), &terminal), 0);
    QCOMPARE(terminal.c_cflag & tcflag_t(PARODD | CRTSCTS), controlFlags);
    QCOMPARE(terminal.c_iflag & tcflag_t(IXON | IXOFF), inputFlags);
    int checked = 0;
    for (const ConsoleFixture::MenuItem &shown : console.windowMenu())
        checked += shown.checked && (shown.text.startsWith(u"校验位") || shown.text.startsWith(u"流控制")) ? 1 : 0;
    QCOMPARE(checked, 2);
}

void LineTest::dtrAndRtsAreShownAsTheLineHasThemAndKept()
{
    {
        Pty line;
        line.publishAs(1);
        modemlines::raise(line.devicePath());
        ConsoleFixture console;
        console.openPort(1);
        QVERIFY(windowMenuItem(console, kDtr).enabled);
        QVERIFY(windowMenuItem(console, kDtr).checked);
        QVERIFY(windowMenuItem(console, kRts).checked);

        console.chooseFromWindowMenu(kDtr);
        QCOMPARE(modemlines::lines(line.devicePath()), TIOCM_RTS);
        QVERIFY(!windowMenuItem(console, kDtr).checked);
        console.chooseFromWindowMenu(kRts);
        QCOMPARE(modemlines::lines(line.devicePath()), 0);
        QVERIFY(!windowMenuItem(console, kRts).checked);
        console.chooseFromWindowMenu(kRts);
        QCOMPARE(modemlines::lines(line.devicePath()), TIOCM_RTS);

        // Shown as the line has it, whoever set it.
        int dtr = TIOCM_DTR;
        QCOMPARE(::ioctl(line.slaveFd(), TIOCMBIS, &dtr), 0);
        QVERIFY(windowMenuItem(console, kDtr).checked);
        console.chooseFromWindowMenu(kDtr);
        QCOMPARE(modemlines::lines(line.devicePath()), TIOCM_RTS);

        console.click(IDC_CLOSE);
        QVERIFY(!windowMenuItem(console, kDtr).enabled);
        // The next opening, of a line that opens with both raised, gets what was asked.
        modemlines::raise(line.devicePath());
        console.click(IDC_OPEN);
        QCOMPARE(modemlines::lines(line.devicePath()), TIOCM_RTS);
    }
    // And so does the next run's.
    Pty line;
    line.publishAs(1);
    modemlines::raise(line.devicePath());
    ConsoleFixture console;
    console.openPort(1);
    QCOMPARE(modemlines::lines(line.devicePath()), TIOCM_RTS);
}

void LineTest::thePulseDropsDtrForAMoment()
{
    Pty line;
    line.publishAs(1);
    modemlines::raise(line.devicePath());
    ConsoleFixture console;
    console.openPort(1);
    console.chooseFromWindowMenu(kDtr); // DTR low first: the pulse still ends raised
    const qsizetype before = modemlines::changes(line.devicePath()).size();
    console.chooseFromWindowMenu(kPulse);
    QVERIFY(!windowMenuItem(console, kPulse).enabled); // one pulse at a time
    QTRY_COMPARE(modemlines::changes(line.devicePath()).size(), before + 2);
    const QList<modemlines::Change> changes = modemlines::changes(line.devicePath()).mid(before);
    QCOMPARE(changes.at(0).lines, TIOCM_RTS);
    QCOMPARE(changes.at(1).lines, TIOCM_DTR | TIOCM_RTS);
    QVERIFY2(changes.at(1).msecs - changes.at(0).msecs >= 100,
             qPrintable(QStringLiteral("DTR was low for %1 ms").arg(changes.at(1).msecs - changes.at(0).msecs)));
    QVERIFY(windowMenuItem(console, kDtr).checked);
    QVERIFY(windowMenuItem(console, kPulse).enabled);
    // Closing during a pulse leaves DTR to the next opening, raised.
    console.chooseFromWindowMenu(kPulse);
    console.click(IDC_CLOSE);
    modemlines::raise(line.devicePath());
    console.click(IDC_OPEN);
    QCOMPARE(modemlines::lines(line.devicePath()), TIOCM_DTR | TIOCM_RTS);
}

// A pseudo-terminal as the kernel gives it has no modem lines: the items say
// so, and a remembered DTR does not keep the port from opening.
void LineTest::aDeviceWithoutTheLinesSaysSo()
{
    console::remembered().setDtr(false);
    Pty line;
    line.publishAs(1);
    ConsoleFixture console;
    MessageBoxes boxes;
    modemlines::disable();
    const auto restore = qScopeGuard([] { modemlines::enable(); });
    console.openPort(1);
    QVERIFY(console.shownOpen());
    const ConsoleFixture::MenuItem dtr = windowMenuItem(console, kDtr);
    QCOMPARE(dtr.text, QStringLiteral("DTR(&D)（此设备没有）"));
    QVERIFY(!dtr.enabled);
    QVERIFY(!windowMenuItem(console, kRts).enabled);
    QVERIFY(!windowMenuItem(console, kPulse).enabled);
    QCOMPARE(boxes.count(), 0);
    line.write("still a line");
    QTRY_COMPARE(console.received(), QByteArray("still a line"));
}

void LineTest::identityTellsDevicesApart_data()
{
    QTest::addColumn<serial::DeviceFacts>("went");
    QTest::addColumn<serial::DeviceFacts>("came");
    QTest::addColumn<bool>("same");
    const serial::DeviceFacts ftdi{QStringLiteral("A1B2C3"),
                                   QStringLiteral("0403:6001"),
                                   QStringLiteral("usb-FTDI_FT232R_USB_UART_A1B2C3-if00-port0"),
                                   {},
                                   {},
                                   {}};
    serial::DeviceFacts otherFtdi = ftdi;
    otherFtdi.serialNumber = QStringLiteral("Z9Y8X7");
    otherFtdi.byIdName = QStringLiteral("usb-FTDI_FT232R_USB_UART_Z9Y8X7-if00-port0");
    serial::DeviceFacts ftdiLinked = ftdi;
    ftdiLinked.link = QStringLiteral("/run/user/1000/kelvaro/ports/COM3");
    const serial::DeviceFacts ch340{
        {}, QStringLiteral("1a86:7523"), QStringLiteral("usb-1a86_USB2.0-Serial-if00-port0"), {}, {}, {}};
    const serial::DeviceFacts pl2303{
        {}, QStringLiteral("067b:2303"), QStringLiteral("usb-Prolific_USB-Serial-if00-port0"), {}, {}, {}};
    const serial::DeviceFacts linked{
        {}, {}, {}, QStringLiteral("/run/user/1000/kelvaro/ports/COM3"), {}, QStringLiteral("1000")};
    serial::DeviceFacts linkedOtherOwner = linked;
    linkedOtherOwner.linkOwner = QStringLiteral("1001");
    const serial::DeviceFacts windowsCom3{{}, QStringLiteral("1a86:7523"), {}, {}, QStringLiteral("COM3"), {}};
    serial::DeviceFacts windowsCom3Other = windowsCom3;
    windowsCom3Other.vendorProduct = QStringLiteral("067b:2303");
    QTest::newRow("the same adapter") << ftdi << ftdi << true;
    QTest::newRow("the same adapter, now behind a link") << ftdi << ftdiLinked << true;
    QTest::newRow("another adapter of the same model") << ftdi << otherFtdi << false;
    QTest::newRow("no serial number: the same by-id name") << ch340 << ch340 << true;
    QTest::newRow("no serial number: another model") << ch340 << pl2303 << false;
    QTest::newRow("the same link") << linked << linked << true;
    QTest::newRow("a link, then a device without one") << linked << ch340 << false;
    QTest::newRow("the same link, to another user's device") << linked << linkedOtherOwner << false;
    QTest::newRow("Windows: the same COM name and model") << windowsCom3 << windowsCom3 << true;
    QTest::newRow("Windows: another model on COM3") << windowsCom3 << windowsCom3Other << false;
}

void LineTest::identityTellsDevicesApart()
{
    QFETCH(serial::DeviceFacts, went);
    QFETCH(serial::DeviceFacts, came);
    QFETCH(bool, same);
    QVERIFY(serial::identityOf(went).known());
    QCOMPARE(serial::identityOf(went) == serial::identityOf(came), same);
    // Nothing to know it by: never taken for anything.
    QVERIFY(!serial::identityOf({}).known());
}

void LineTest::theSameDeviceIsOpenedAgain()
{
    auto first = std::make_unique<Pty>();
    first->publishAs(3);
    modemlines::raise(first->devicePath());
    ConsoleFixture console;
    MessageBoxes boxes;
    console.chooseFromWindowMenu(kReopen);
    QVERIFY(windowMenuItem(console, kReopen).checked);
    console.choose(IDC_BAUD, 4); // 115200
    console.openPort(3);
    console.chooseFromWindowMenu(kDtr);
    const QString title = console.dlg().windowTitle();

    first->write("before ");
    QTRY_COMPARE(console.received(), QByteArray("before "));
    first->closeMaster(); // unplugged
    QTRY_VERIFY(!console.shownOpen());
    QCOMPARE(boxes.count(), 0); // the title says it instead
    QCOMPARE(console.dlg().windowTitle(), title + QStringLiteral(" — COM3 已断开，等待设备重新插上"));
    // Also where no window manager cuts it: the menu item and a line of the receive view.
    QCOMPARE(windowMenuItem(console, kReopen).text,
             QStringLiteral("设备重新插上后自动打开(&O)（COM3 已断开，等待设备重新插上）"));
    QVERIFY(console.received().endsWith(QStringLiteral("before \r\n【COM3 已断开，等待设备重新插上】\r\n").toUtf8()));
    first.reset(); // its link goes with it

    Pty again; // the same link, on a new pseudo-terminal
    modemlines::raise(again.devicePath());
    again.publishAs(3);
    QTRY_VERIFY_WITH_TIMEOUT(console.shownOpen(), 5000);
    QVERIFY(console.dlg().windowTitle().startsWith(title + QStringLiteral(" — COM3 已于 ")));
    QVERIFY(console.dlg().windowTitle().endsWith(QStringLiteral(" 重新打开")));
    QCOMPARE(boxes.count(), 0);
    QCOMPARE(outputSpeed(again), speed_t(B115200));
    QCOMPARE(modemlines::lines(again.devicePath()), TIOCM_RTS); // DTR as it was asked
    QVERIFY(windowMenuItem(console, kReopen).text.contains(QStringLiteral("（COM3 已于 ")));
    again.write("after");
    QTRY_VERIFY(console.received().endsWith(" 重新打开】\r\nafter"));
    console.type(console.sendBox(), QStringLiteral("AT"));
    console.click(IDC_SEND);
    KELVARO_COMPARE_READ(again, "AT");
    // The user's 关闭 ends the note.
    console.click(IDC_CLOSE);
    QCOMPARE(console.dlg().windowTitle(), title);
    QCOMPARE(windowMenuItem(console, kReopen).text, QStringLiteral("设备重新插上后自动打开(&O)"));
}

// Reopened, then the option turned off and the device gone: the box says the
// port closed, and the title no longer says it was reopened.
void LineTest::theTitleSaysWhatIsTrueNow()
{
    auto first = std::make_unique<Pty>();
    first->publishAs(3);
    ConsoleFixture console;
    MessageBoxes boxes;
    const QString title = console.dlg().windowTitle();
    console.chooseFromWindowMenu(kReopen);
    console.openPort(3);
    first->closeMaster();
    QTRY_VERIFY(console.dlg().replugWatch().waiting());
    first.reset();
    Pty again;
    again.publishAs(3);
    QTRY_VERIFY_WITH_TIMEOUT(console.shownOpen(), 5000);
    QVERIFY(console.dlg().windowTitle().endsWith(QStringLiteral(" 重新打开")));
    console.chooseFromWindowMenu(kReopen); // off
    again.closeMaster();
    QTRY_COMPARE(boxes.count(), 1);
    QVERIFY(!console.shownOpen());
    QCOMPARE(console.dlg().windowTitle(), title);
}

// Back, but not yet to be opened (another program holds it): tried again at
// every look, silently, until it opens.
void LineTest::aDeviceBackButHeldIsTriedUntilItOpens()
{
    auto first = std::make_unique<Pty>();
    first->publishAs(3);
    ConsoleFixture console;
    MessageBoxes boxes;
    console.chooseFromWindowMenu(kReopen);
    console.openPort(3);
    first->closeMaster();
    QTRY_VERIFY(console.dlg().replugWatch().waiting());
    first.reset();

    Pty again;
    QCOMPARE(::ioctl(again.slaveFd(), TIOCEXCL), 0); // held, as another program holds it
    again.publishAs(3);
    QTest::qWait(3 * console::ReplugWatch::kLookEveryMs); // looks that find it and cannot open it
    QVERIFY(!console.shownOpen());
    QVERIFY(console.dlg().replugWatch().waiting());
    QVERIFY(console.dlg().windowTitle().endsWith(QStringLiteral("等待设备重新插上")));
    QVERIFY(console.button(IDC_CLOSE)->isEnabled()); // what ends the wait
    QCOMPARE(::ioctl(again.slaveFd(), TIOCNXCL), 0);
    QTRY_VERIFY_WITH_TIMEOUT(console.shownOpen(), 5000);
    QCOMPARE(boxes.count(), 0);

    // 关闭 while it waits ends the wait: nothing reopens.
    again.closeMaster();
    QTRY_VERIFY(console.dlg().replugWatch().waiting());
    QVERIFY(console.button(IDC_CLOSE)->isEnabled());
    console.click(IDC_CLOSE);
    QVERIFY(!console.dlg().replugWatch().waiting());
    QVERIFY(!console.button(IDC_CLOSE)->isEnabled());
    QVERIFY(!console.dlg().windowTitle().contains(QStringLiteral("等待")));
    // The receive view, which said it waits, says that it no longer does.
    QVERIFY(console.received().endsWith(QStringLiteral("【不再等待 COM3 重新插上】\r\n").toUtf8()));
    QCOMPARE(boxes.count(), 0);
}

void LineTest::offByDefaultTheUnplugIsSaidAndNothingReopens()
{
    auto first = std::make_unique<Pty>();
    first->publishAs(3);
    ConsoleFixture console;
    MessageBoxes boxes;
    console.openPort(3);
    first->closeMaster();
    QTRY_COMPARE(boxes.count(), 1);
    QVERIFY(boxes.last().text.contains(QStringLiteral("已断开连接")));
    QVERIFY(!console.shownOpen());
    first.reset();
    Pty again;
    again.publishAs(3);
    QTest::qWait(3 * console::ReplugWatch::kLookEveryMs); // what would have reopened it
    QVERIFY(!console.shownOpen());
}

void LineTest::choosingAPortEndsTheWait()
{
    auto first = std::make_unique<Pty>();
    first->publishAs(3);
    Pty other;
    other.publishAs(5);
    ConsoleFixture console;
    MessageBoxes boxes;
    const QString title = console.dlg().windowTitle();
    console.chooseFromWindowMenu(kReopen);
    console.openPort(3);
    first->closeMaster();
    QTRY_VERIFY(console.dlg().replugWatch().waiting());
    console.openPort(5); // the user went on with another port
    QVERIFY(console.shownOpen());
    QVERIFY(!console.dlg().replugWatch().waiting());
    QCOMPARE(console.dlg().windowTitle(), title);
    first.reset();
    Pty again;
    again.publishAs(3);
    QTest::qWait(3 * console::ReplugWatch::kLookEveryMs);
    QCOMPARE(testing::fields(console.dlg()).m_comm.GetCommPort(), short(5));

    // Turning it off while it waits ends the wait as well.
    console.click(IDC_CLOSE);
    console.openPort(3);
    again.closeMaster();
    QTRY_VERIFY(console.dlg().replugWatch().waiting());
    console.chooseFromWindowMenu(kReopen);
    QVERIFY(!console.dlg().replugWatch().waiting());
    QVERIFY(!console.button(IDC_CLOSE)->isEnabled()); // nothing left to close
    QCOMPARE(console.dlg().windowTitle(), title);
    QCOMPARE(boxes.count(), 0);
}

KELVARO_TEST_MAIN(LineTest)
#include "tst_line.moc"
