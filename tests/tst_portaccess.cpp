// Who may open a port and what it is called: port numbers and the devices
// they name, the line's settings text, the refusals and what they say. The
// lock files and one holder for a device are tested in tst_portlocks.
#include "serial/CMSComm.h"
#include "serial/CommError.h"
#include "serial/DeviceLock.h"
#include "serial/PortDirectory.h"
#include "serial/PortMessages.h"
#include "serial/PortOpening.h"
#include "serial/PortSettings.h"
#include "tests/support/LineTests.h"
#include "tests/support/PortHelpers.h"
#include "tests/support/Pty.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryFile>

#include <QScopeGuard>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace testing;
namespace msg = serial::messages;

namespace {

} // namespace

// Qt Test runs each private slot as a test, and a slot named like another plus _data first fills
// the table whose rows that other slot then goes through one by one. Some tests hand plain values
// to the serial functions and compare what comes back; the rest work on a CMSComm, a DeviceLock or
// a real pseudo-terminal. No state is kept in the class, so each test builds its own objects.
class PortAccessTest : public testing::LineTests {
    Q_OBJECT

private slots:
    void portNumbersNameDevices_data();
    void portNumbersNameDevices();
    void numbersStayWithTheirDevices();
    void portEntriesSayWhatStandsBehindThem_data();
    void portEntriesSayWhatStandsBehindThem();
    void settingsTextParses_data();
    void settingsTextParses();
    void messagesNameTheDeviceOnceAndEndOnce_data();
    void messagesNameTheDeviceOnceAndEndOnce();
    void refusalsSayWhatFailed_data();
    void refusalsSayWhatFailed();
    void failedOpeningKeepsTheValuesSet();
    void closingAClosedPortDoesNothing();
    void aForbiddenDeviceNamesTheDialoutGroup();
    void permissionAdviceFitsTheCause_data();
    void permissionAdviceFitsTheCause();
    void deviceAccessIsReadFromTheDevice();
};

void PortAccessTest::portEntriesSayWhatStandsBehindThem_data()
{
    QTest::addColumn<serial::PortAssignment>("port");
    QTest::addColumn<QString>("detail");
    // The strings go in as product, maker, serial number and USB id, while the entry shows the
    // maker before the product. All four have the same type, so a swapped pair would still compile
    // and only show in the text.
    const serial::DeviceDetails ftdi{QStringLiteral("FT232R USB UART"), QStringLiteral("FTDI"),
                                     QStringLiteral("A1B2C3"), QStringLiteral("0403:6001")};
    QTest::newRow("a USB adapter") << serial::PortAssignment{2, QStringLiteral("/dev/ttyUSB0"), ftdi, {}, {}, true}
                                   << QStringLiteral("ttyUSB0  FTDI  FT232R USB UART  A1B2C3  0403:6001");
    // The maker "Arduino" already stands in the product "Arduino Uno", so it is left out. The
    // empty serial number must not leave a second gap either.
    QTest::newRow("a maker named in its product") << serial::PortAssignment{
        3,
        QStringLiteral("/dev/ttyACM0"),
        {QStringLiteral("Arduino Uno"), QStringLiteral("Arduino"), {}, QStringLiteral("2341:0043")},
        {},
        {},
        true} << QStringLiteral("ttyACM0  Arduino Uno  2341:0043");
    // The entry shows the device without its /dev/ and only marks that a link stands in between;
    // the link's own path is not part of the text.
    QTest::newRow("a link to a pseudo-terminal")
        << serial::PortAssignment{1, QStringLiteral("/dev/pts/7"), {}, QStringLiteral("/run/COM1"), {}, true}
        << QStringLiteral("pts/7  （链接）");
    // Here the device is empty and only the path of the device that went is set, which is what
    // turns the entry into the bracketed form.
    QTest::newRow("a device that went") << serial::PortAssignment{4, {}, {}, {}, QStringLiteral("/dev/ttyUSB1"), false}
                                        << QStringLiteral("（ttyUSB1 已不存在）");
    QTest::newRow("nothing") << serial::PortAssignment{16, {}, {}, {}, {}, false} << QString();
}

void PortAccessTest::portEntriesSayWhatStandsBehindThem()
{
    QFETCH(serial::PortAssignment, port);
    QFETCH(QString, detail);
    QCOMPARE(serial::portEntryDetail(port), detail);
}

void PortAccessTest::portNumbersNameDevices_data()
{
    QTest::addColumn<QList<serial::PortLink>>("links");
    QTest::addColumn<QStringList>("devices");
    QTest::addColumn<QStringList>("expected"); // COM1, COM2, ...; the rest name nothing

    // Deliberately out of order: a plain text sort would put ttyS10 before ttyS2, and would not
    // move the USB devices ahead of ttyS by rule.
    const QStringList present{QStringLiteral("/dev/ttyS10"), QStringLiteral("/dev/ttyUSB1"),
                              QStringLiteral("/dev/ttyS2"), QStringLiteral("/dev/ttyACM0"),
                              QStringLiteral("/dev/ttyUSB0")};
    QTest::newRow("nothing") << QList<serial::PortLink>{} << QStringList{} << QStringList{};
    QTest::newRow("USB first, natural order")
        << QList<serial::PortLink>{} << present
        << QStringList{QStringLiteral("/dev/ttyACM0"), QStringLiteral("/dev/ttyUSB0"), QStringLiteral("/dev/ttyUSB1"),
                       QStringLiteral("/dev/ttyS2"), QStringLiteral("/dev/ttyS10")};
    // COM3 is reserved for the link, and ttyUSB0 drops out of the free devices so that no second
    // number names it. The others fill the gaps around it: COM1, COM2, COM4 and COM5.
    QTest::newRow("a link takes its number and its device")
        << QList<serial::PortLink>{{3, QStringLiteral("/run/COM3"), QStringLiteral("/dev/ttyUSB0")}} << present
        << QStringList{QStringLiteral("/dev/ttyACM0"), QStringLiteral("/dev/ttyUSB1"), QStringLiteral("/dev/ttyUSB0"),
                       QStringLiteral("/dev/ttyS2"), QStringLiteral("/dev/ttyS10")};
    // A linked device need not be in the device list. With COM1 taken by its link, ttyS0 gets
    // COM2, COM3 to COM15 stay empty, and COM16 is the highest link that counts: the one numbered
    // 17 must turn up nowhere.
    QTest::newRow("links to pseudo-terminals")
        << QList<serial::PortLink>{{1, QStringLiteral("/run/COM1"), QStringLiteral("/dev/pts/7")},
                                   {16, QStringLiteral("/run/COM16"), QStringLiteral("/dev/pts/9")},
                                   {17, QStringLiteral("/run/COM17"), QStringLiteral("/dev/pts/8")}}
        << QStringList{QStringLiteral("/dev/ttyS0")} << QStringList{QStringLiteral("/dev/pts/7"),
                                                                    QStringLiteral("/dev/ttyS0"),
                                                                    {},
                                                                    {},
                                                                    {},
                                                                    {},
                                                                    {},
                                                                    {},
                                                                    {},
                                                                    {},
                                                                    {},
                                                                    {},
                                                                    {},
                                                                    {},
                                                                    {},
                                                                    QStringLiteral("/dev/pts/9")};
}

void PortAccessTest::portNumbersNameDevices()
{
    QFETCH(QList<serial::PortLink>, links);
    QFETCH(QStringList, devices);
    QFETCH(QStringList, expected);
    QList<serial::SerialDevice> present;
    for (const QString &device : devices)
        present.append({device, {}});

    const QList<serial::PortAssignment> ports = serial::assignPorts(links, present);
    QCOMPARE(ports.size(), serial::kPortCount);
    // Goes through all the numbers, not just the expected ones, so a device named beyond the end
    // of the list fails too.
    for (int i = 0; i < serial::kPortCount; ++i) {
        QCOMPARE(ports[i].number, i + 1);
        QCOMPARE(ports[i].device, i < expected.size() ? expected[i] : QString());
    }
}

// Devices and links come and go; each step gives what is there and what the
// numbers must name (a path; "-path" for a number whose device went away).
void PortAccessTest::numbersStayWithTheirDevices()
{
    // One moment in the life of the same numbering: what is there now and what the numbers must
    // name after it. The first field only serves the failure message.
    struct Step {
        const char *what;
        QList<serial::PortLink> links;
        QStringList devices;
        QStringList expected;
    };
    const QString sim = QStringLiteral("/dev/pts/7");
    const serial::PortLink simLink{1, QStringLiteral("/run/COM1"), sim};
    const QString usb0 = QStringLiteral("/dev/ttyUSB0");
    const QString acm0 = QStringLiteral("/dev/ttyACM0");
    const QString s0 = QStringLiteral("/dev/ttyS0");
    const QString usb9 = QStringLiteral("/dev/ttyUSB9");
    // The order matters, as each step starts from the numbers the one before left. Step one gives
    // COM1 to the link, COM2 to ttyUSB0 and COM3 to ttyS0. When the simulator stops, COM1 stays
    // vacant until ttyACM0 appears and takes it. Later the link for COM3 pushes ttyS0 to COM4, the
    // lowest number still free.
    const Step steps[] = {
        {"at start, as ever", {simLink}, {s0, usb0}, {sim, usb0, s0}},
        {"the simulator stops: nothing moves up", {}, {s0, usb0}, {u'-' + sim, usb0, s0}},
        {"a new device takes the lowest free number", {}, {s0, acm0, usb0}, {acm0, usb0, s0}},
        {"a device goes", {}, {s0, acm0}, {acm0, u'-' + usb0, s0}},
        {"and comes back to the lowest free number", {}, {usb0, s0, acm0}, {acm0, usb0, s0}},
        {"a link takes its number from a device, which moves to a free one",
         {{3, QStringLiteral("/run/COM3"), usb9}},
         {usb0, s0, acm0},
         {acm0, usb0, usb9, s0}},
        {"the simulator again", {simLink, {3, QStringLiteral("/run/COM3"), usb9}}, {usb0, s0}, {sim, usb0, usb9, s0}},
    };
    // Made once, outside the loop, because it has to remember the earlier assignments; a new one
    // for each step would have no numbers to keep.
    serial::PortNumbering numbering;
    for (const Step &step : steps) {
        QList<serial::SerialDevice> present;
        for (const QString &device : step.devices)
            present.append({device, {}});
        const QList<serial::PortAssignment> ports = numbering.assign(step.links, present);
        QCOMPARE(ports.size(), serial::kPortCount);
        for (int i = 0; i < serial::kPortCount; ++i) {
            const QString expected = i < step.expected.size() ? step.expected[i] : QString();
            // Device paths here begin with a slash, so a leading minus cannot be mistaken for part
            // of one. "-/dev/pts/7" thus means an empty device and "/dev/pts/7" as the one that
            // went.
            const bool gone = expected.startsWith(u'-');
            // Both fields are checked together, so a number that names a device again but still
            // carries the mark of a vanished one fails as well.
            QVERIFY2(ports[i].device == (gone ? QString() : expected)
                         && ports[i].goneDevice == (gone ? expected.mid(1) : QString()),
                     qPrintable(QStringLiteral("%1: COM%2 names \"%3\" (gone: \"%4\")")
                                    .arg(QLatin1String(step.what))
                                    .arg(i + 1)
                                    .arg(ports[i].device, ports[i].goneDevice)));
        }
    }
}

void PortAccessTest::settingsTextParses_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("baud");
    QTest::addColumn<int>("dataBits");
    // The column holds the enum's value and not a number of stop bits: OneAndHalfStop is 3.
    QTest::addColumn<int>("stopBits"); // QSerialPort::StopBits
    QTest::newRow("initial") << QByteArray("115200,n,8,1") << true << 115200 << 8 << int(QSerialPort::OneStop);
    QTest::newRow("shortest") << QByteArray("9600,n,5,1") << true << 9600 << 5 << int(QSerialPort::OneStop);
    QTest::newRow("two stop bits") << QByteArray("115200,n,8,2") << true << 115200 << 8 << int(QSerialPort::TwoStop);
    QTest::newRow("one and a half") << QByteArray("9600,e,7,1.5") << true << 9600 << 7
                                    << int(QSerialPort::OneAndHalfStop);
    // From here on the rows are refused texts. Their zeros only fill the columns and are never
    // compared.
    QTest::newRow("spaces") << QByteArray("115200, n,8,1") << false << 0 << 0 << 0;
    QTest::newRow("no parity letter") << QByteArray("115200,x,8,1") << false << 0 << 0 << 0;
    QTest::newRow("nine data bits") << QByteArray("115200,n,9,1") << false << 0 << 0 << 0;
    QTest::newRow("zero baud") << QByteArray("0,n,8,1") << false << 0 << 0 << 0;
    QTest::newRow("three parts") << QByteArray("115200,n,8") << false << 0 << 0 << 0;
    QTest::newRow("trailing comma") << QByteArray("115200,n,8,1,") << false << 0 << 0 << 0;
}

void PortAccessTest::settingsTextParses()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, valid);
    const std::optional<serial::LineSettings> settings = serial::parsePortSettings(text);
    QCOMPARE(settings.has_value(), valid);
    // A refused text leaves the optional empty, and reading through it below would be undefined.
    if (!valid)
        return;
    // QTEST looks up the current row's column by name and needs the very type it was declared
    // with, hence the int conversions of the two enums below.
    QTEST(settings->baudRate, "baud");
    QTEST(int(settings->dataBits), "dataBits");
    QTEST(int(settings->stopBits), "stopBits");
}

void PortAccessTest::messagesNameTheDeviceOnceAndEndOnce_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("expected");
    // Begins with a line break, so the hint stands on a line of its own below the refusal.
    const QString plugIn = QStringLiteral("\n请插上设备后再按“打开”，或选择另一个串口号。");
    // The device is called just what the number is called, so the message must say COM7 once. The
    // reason loses its own full stop because it ends up inside brackets, with the sentence's full
    // stop after them.
    QTest::newRow("a Windows port that is not there")
        << msg::missingDevice(7, QStringLiteral("COM7"), QStringLiteral("找不到文件。"))
        << QStringLiteral("COM7 不存在（找不到文件）。") + plugIn;
    QTest::newRow("a device behind a number")
        << msg::missingDevice(7, QStringLiteral("/dev/ttyUSB0"), QStringLiteral("No such file or directory"))
        << QStringLiteral("COM7 对应的设备 /dev/ttyUSB0 不存在（No such file or directory）。") + plugIn;
    // The space hides the full stop, so both have to be stripped from the end of the reason.
    QTest::newRow("a reason ending in a full stop and a space")
        << msg::openFailed(QStringLiteral("COM3"), QStringLiteral("拒绝访问。 "))
        << QStringLiteral("无法打开串口设备 COM3（拒绝访问）。");
    QTest::newRow("an English reason with a full stop")
        << msg::writeFailed(QStringLiteral("COM3"), QStringLiteral("The device does not recognize the command."))
        << QStringLiteral("向串口设备 COM3 发送失败（The device does not recognize the command）。");
}

void PortAccessTest::messagesNameTheDeviceOnceAndEndOnce()
{
    QFETCH(QString, message);
    QTEST(message, "expected");
}

void PortAccessTest::refusalsSayWhatFailed_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("no device behind the number") << QStringLiteral("none");
    QTest::newRow("a link to nothing") << QStringLiteral("dangling");
    QTest::newRow("invalid settings") << QStringLiteral("settings");
}

void PortAccessTest::refusalsSayWhatFailed()
{
    QFETCH(QString, kind);
    CMSComm comm;
    // The link below can only be made if its folder exists; mkpath also succeeds when it is
    // already there.
    QDir().mkpath(serial::portLinkFolder());
    if (kind == QStringLiteral("none")) {
        QCOMPARE(openError(comm, 7), msg::noDevice(7));
    } else if (kind == QStringLiteral("dangling")) {
        // A symbolic link may point at a path that does not exist, which gives COM4 a link with no
        // device behind it.
        QFile::link(QStringLiteral("/dev/pts/999999"), Pty::linkPath(4));
        // Only the start is compared, since the system's own reason follows. The message has to
        // name the link's target, not the link.
        const QString error = openError(comm, 4);
        QVERIFY2(error.startsWith(QStringLiteral("COM4 对应的设备 /dev/pts/999999 不存在")), qPrintable(error));
    } else {
        // Bad settings are refused when they are set, before any opening is tried. This branch
        // takes every kind not named above, so a new row needs its own branch.
        QVERIFY_THROWS_EXCEPTION(CommError, comm.SetSettings("115200,q,8,1"));
    }
    QVERIFY(!comm.GetPortOpen());
}

void PortAccessTest::failedOpeningKeepsTheValuesSet()
{
    CMSComm comm;
    // Has to come before the pseudo-terminal is published as COM9, or the opening would succeed.
    QVERIFY(!openError(comm, 9).isEmpty());
    QCOMPARE(comm.GetCommPort(), short(9));
    QCOMPARE(comm.GetSettings(), QByteArray("115200,n,8,1"));
    QCOMPARE(comm.GetInBufferSize(), short(1024));
    QCOMPARE(comm.GetOutBufferSize(), short(512));
    QCOMPARE(comm.GetRThreshold(), short(0)); // set only by an opening that gets past the port

    Pty line;
    // The same object is used again once COM9 exists, which shows that a failed opening does not
    // stand in the way of a later one.
    line.publishAs(9);
    openPort(comm, 9);
    QVERIFY(comm.GetPortOpen());
    QCOMPARE(comm.GetRThreshold(), short(1));
}

void PortAccessTest::closingAClosedPortDoesNothing()
{
    CMSComm comm;
    serial::closePort(comm);
    QVERIFY(!comm.GetPortOpen());
    // Sending through a closed port has to throw rather than lose the text silently.
    QVERIFY_THROWS_EXCEPTION(CommError, comm.SetOutput("x"));
}

void PortAccessTest::aForbiddenDeviceNamesTheDialoutGroup()
{
    // The refusal comes from the system's own check, so let a user who may not
    // open the device (nobody) try it, in a child process.
    Pty line;
    const pid_t child = fork();
    if (child == 0) {
        // The group goes first: once the user is no longer root, changing the group is not
        // permitted any more. Exit code 100 tells the parent that the switch itself failed.
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(100);
        serial::DeviceLock lock;
        // The result travels to the parent as the exit code. _exit skips destructors and exit
        // handlers, so the child does not clean up the pseudo-terminal it shares with the parent
        // or finish the test run a second time.
        _exit(static_cast<int>(lock.acquire(line.devicePath())));
    }
    int status = 0;
    waitpid(child, &status, 0);
    // The skip is decided here because the child can report nothing but its exit code.
    if (WEXITSTATUS(status) == 100)
        QSKIP("cannot become another user here");
    QCOMPARE(WEXITSTATUS(status), int(serial::DeviceLock::Result::NotPermitted));

    // A device that someone else holds is busy, not forbidden, so advice about groups would
    // mislead.
    QVERIFY(!msg::heldByOther(QStringLiteral("/dev/ttyUSB0"), {}).contains(QStringLiteral("dialout")));
}

// The advice fits the cause: joining the device's group helps only where that
// group may read and write it and the user is not in it yet.
void PortAccessTest::permissionAdviceFitsTheCause_data()
{
    QTest::addColumn<QString>("owner");
    QTest::addColumn<QString>("group");
    // Permission bits, written in octal in the rows; the middle digit is what the group may do.
    QTest::addColumn<unsigned>("mode");
    QTest::addColumn<bool>("inGroup");
    QTest::addColumn<QString>("advice");
    QTest::newRow("outside dialout") << QStringLiteral("root") << QStringLiteral("dialout") << 0660u << false
                                     << QStringLiteral("请把当前用户加入该组（sudo usermod -aG dialout $USER）");
    // The group digit 2 allows writing but not reading, so even a member is refused and joining
    // cannot help.
    QTest::newRow("a terminal of tty, 620") << QStringLiteral("alice") << QStringLiteral("tty") << 0620u << true
                                            << QStringLiteral("组 tty 的成员也不能读写它，加入哪个组都没有用");
    QTest::newRow("root only, 600") << QStringLiteral("root") << QStringLiteral("root") << 0600u << false
                                    << QStringLiteral("它属于用户 root、组 root，权限 600");
    QTest::newRow("in the group, refused all the same") << QStringLiteral("root") << QStringLiteral("dialout") << 0660u
                                                        << true << QStringLiteral("当前用户已在它所属的 dialout 组中");
}

void PortAccessTest::permissionAdviceFitsTheCause()
{
    QFETCH(QString, owner);
    QFETCH(QString, group);
    QFETCH(unsigned, mode);
    QFETCH(bool, inGroup);
    QFETCH(QString, advice);
    const QString message = msg::notPermitted(QStringLiteral("/dev/ttyUSB0"), QStringLiteral("Permission denied"),
                                              {owner, group, mode, inGroup});
    QVERIFY2(message.startsWith(QStringLiteral("没有权限打开串口设备 /dev/ttyUSB0（Permission denied）")),
             qPrintable(message));
    QVERIFY2(message.contains(advice), qPrintable(message));
    // The command may appear only when the group has both read and write and the user is outside
    // it. 0660 & 060 gives 060 and passes, 0620 gives 020 and 0600 gives 0. The inner brackets are
    // needed because == binds tighter than &.
    QCOMPARE(message.contains(QStringLiteral("usermod")), !inGroup && (mode & 060) == 060);
}

void PortAccessTest::deviceAccessIsReadFromTheDevice()
{
    Pty line; // a pseudo-terminal: the user's own, as a terminal window's is
    // Sets a known mode first, so the result does not depend on what the system gives new
    // pseudo-terminals.
    QCOMPARE(::chmod(QFile::encodeName(line.devicePath()).constData(), 0620), 0);
    const msg::DeviceAccess access = serial::DeviceLock::accessOf(line.devicePath());
    // Only the permission bits may come back; the mode that stat reports also holds the file type.
    QCOMPARE(access.mode, 0620u);
    // Owner and group differ from one machine to the next, so they are compared with what Qt reads
    // from the same device.
    const QFileInfo info(line.devicePath());
    QCOMPARE(access.owner, info.owner());
    QCOMPARE(access.group, info.group());
}

KELVARO_TEST_MAIN(PortAccessTest)
#include "tst_portaccess.moc"
