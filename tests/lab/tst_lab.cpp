// The console on real serial drivers, in the lab's virtual machine (lab.py):
// USB adapters (ftdi_sio) that are pulled out and plugged back while the
// console reads them, their modem lines as the driver holds them, another
// program's hold on a real tty, a user outside dialout, and a 16550 UART at
// 9600 baud. The far end of each device is on the lab's host side, which this
// program asks over the lab's channel. Run outside the lab, it skips.
//
// It runs as a plain user in dialout, as a user of the console does: started
// as root, it keeps root only as its saved user, for the few checks that need
// a second look at a device the console holds exclusively.
#include "console/ReplugWatch.h"
#include "resources/resource.h"
#include "serial/PortDirectory.h"
#include "tests/support/ConsoleFixture.h"
#include "tests/support/DialogFields.h"
#include "tests/support/LineTests.h"
#include "tests/support/MessageBoxes.h"
#include "tests/support/ProcessStats.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <atomic>
#include <fcntl.h>
#include <grp.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

using namespace testing;

namespace {

const QString kDtr = QStringLiteral("DTR");
const QString kRts = QStringLiteral("RTS");
const QString kPulse = QStringLiteral("复位");
const QString kReopen = QStringLiteral("设备重新插上后自动打开");
const QString kFirstAdapter = QStringLiteral("/dev/ttyUSB0");
const QString kFirstById = QStringLiteral("/dev/serial/by-id/usb-QEMU_QEMU_USB_SERIAL_KLV0001-if00-port0");
const QString kUart = QStringLiteral("/dev/ttyS1");
// The lab's user: not root, in dialout, as a user of the console is.
constexpr uid_t kUser = 4242;

int g_channel = -1; // the lab's line channel to its host side
gid_t g_dialout = 0;

// One command to the lab's host side, and its answer ("ok ..." or "error ...").
QByteArray lab(const QByteArray &command)
{
    const QByteArray line = command + '\n';
    if (::write(g_channel, line.constData(), size_t(line.size())) != line.size())
        return "error the lab's channel did not take the command";
    QByteArray answer;
    char byte = 0;
    while (::read(g_channel, &byte, 1) == 1 && byte != '\n')
        answer += byte;
    return answer;
}

#define LAB(command)                                                                                                   \
    do {                                                                                                               \
        const QByteArray answer_ = lab(command);                                                                       \
        QVERIFY2(answer_.startsWith("ok"), answer_.constData());                                                       \
    } while (false)

// What the host side writes on "stream": line after line that says where it stands.
QByteArray streamLine(int number)
{
    QByteArray line = QByteArray::number(number).rightJustified(8, '0') + ' ';
    for (int i = 0; i < 54; ++i)
        line += char('a' + (number + i) % 26);
    return line + '\n';
}

QByteArray streamOf(qint64 bytes)
{
    QByteArray stream;
    for (int number = 0; stream.size() < bytes; ++number)
        stream += streamLine(number);
    return stream.first(bytes);
}

// The process's own user is root again for as long as this lives (root stays
// its saved user); then the lab's user, in dialout or in no group.
class AsRoot {
public:
    explicit AsRoot(bool dialoutAfter = true)
        : m_dialoutAfter(dialoutAfter)
    {
        if (::seteuid(0) != 0 || ::setegid(0) != 0)
            qFatal("root could not be taken back");
    }
    ~AsRoot() { becomeUser(m_dialoutAfter); }
    AsRoot(const AsRoot &) = delete;
    AsRoot &operator=(const AsRoot &) = delete;

    // From root (real, or saved). glibc sets every thread's ids, the port
    // reader's among them.
    static void becomeUser(bool inDialout)
    {
        const gid_t groups[] = {g_dialout};
        if (::seteuid(0) != 0 || ::setgroups(inDialout ? 1 : 0, groups) != 0 || ::setegid(kUser) != 0
            || ::seteuid(kUser) != 0)
            qFatal("the lab's user could not be taken on");
    }

private:
    bool m_dialoutAfter;
};

// A second descriptor on a device, which reads its modem lines as the driver
// holds them. Every opening of a real tty raises DTR and RTS again (the tty
// layer does, for a port that has a baud rate), so it is opened before the
// console opens the device, never while the console holds it.
class LineObserver {
public:
    explicit LineObserver(const QString &device)
    {
        const AsRoot root; // the console's exclusive hold may come first
        m_fd = ::open(QFile::encodeName(device).constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    }
    ~LineObserver()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    LineObserver(const LineObserver &) = delete;
    LineObserver &operator=(const LineObserver &) = delete;
    bool isOpen() const { return m_fd >= 0; }
    // What the driver holds to send (TIOCOUTQ).
    int queued() const
    {
        int bytes = 0;
        return ::ioctl(m_fd, TIOCOUTQ, &bytes) == 0 ? bytes : -1;
    }
    speed_t outputSpeed() const
    {
        termios settings{};
        ::tcgetattr(m_fd, &settings);
        return cfgetospeed(&settings);
    }
    // TIOCM_DTR | TIOCM_RTS as set; -1 where the device does not say.
    int dtrRts() const
    {
        int bits = 0;
        return ::ioctl(m_fd, TIOCMGET, &bits) == 0 ? bits & (TIOCM_DTR | TIOCM_RTS) : -1;
    }

private:
    int m_fd = -1;
};

// The descriptors of this process that are open on that device.
int descriptorsOn(const QString &device)
{
    int count = 0;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString &fd : fds.entryList(QDir::NoDotAndDotDot | QDir::System))
        count += QFile::symLinkTarget(fds.filePath(fd)) == device ? 1 : 0;
    return count;
}

int descriptors()
{
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::System).size());
}

int threads()
{
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::NoDotAndDotDot | QDir::Dirs).size());
}

QStringList lockFilesOf(const QString &device)
{
    QStringList found;
    const QString name = QStringLiteral("LCK..") + QFileInfo(device).fileName();
    for (const char *folder : {"/run/lock", "/var/lock", "/tmp", "/var/tmp"}) {
        const QString path = QString::fromLatin1(folder) + u'/' + name;
        if (QFileInfo::exists(path))
            found << path;
    }
    return found;
}

QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<no file>");
}

bool portOpen(ConsoleFixture &console)
{
    return testing::fields(console.dlg()).m_comm.GetPortOpen();
}

// Reopening on, COM1 opened, and its adapter pulled: true once the console waits for it.
bool openedThenPulled(ConsoleFixture &console)
{
    console.chooseFromWindowMenu(kReopen);
    console.openPort(1);
    return lab("pull 1").startsWith("ok")
        && QTest::qWaitFor([&] { return console.dlg().replugWatch().waiting(); }, 10000);
}

bool adapterBack()
{
    return QFileInfo(kFirstById).canonicalFilePath() == kFirstAdapter;
}

} // namespace

class LabTest : public testing::LineTests {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void usbAdaptersComeFirstAndKeepTheirNumbers();
    void aPullDuringAStreamKeepsWhatCameAndReleasesThePort();
    void theSameAdapterBackIsOpenedAgainAsItWas();
    void anotherAdapterInItsPlaceIsNeverOpened();
    void anAdapterBackButHeldIsTriedUntilItIsFree();
    void dtrAndRtsAreWhatTheDriverHolds();
    void aUserOutsideDialoutIsToldSo();
    void anotherProgramsHoldRefusesTheDevice();
    void aStalledUartQueuesALongSendAndDeliversItWhole();
    void closingAStalledUartDropsItsQueueAtOnce();
    void thirtyPullsDuringAStreamLeaveNothingBehind();
};

void LabTest::initTestCase()
{
    if (g_channel < 0)
        QSKIP("not in the lab (tests/lab/lab.py runs this program in its virtual machine)");
    muteOffscreenNotices();
}

// Every test leaves the first adapter plugged in and named, whatever it did.
void LabTest::cleanup()
{
    leaveClean();
    if (!adapterBack()) {
        lab("plug 1");
        QTRY_VERIFY_WITH_TIMEOUT(adapterBack(), 20000);
    }
}

// COM1 and COM2 are the adapters, told by their serial numbers; the UARTs come
// after. Pulled, an adapter's number says where its device went; the other
// keeps its own, and the adapter plugged back takes its number again.
void LabTest::usbAdaptersComeFirstAndKeepTheirNumbers()
{
    MessageBoxes boxes;
    serial::PortDirectory directory;
    QList<serial::PortAssignment> ports = directory.refresh();
    QCOMPARE(ports.at(0).device, kFirstAdapter);
    QCOMPARE(ports.at(1).device, QStringLiteral("/dev/ttyUSB1"));
    QCOMPARE(ports.at(2).device, QStringLiteral("/dev/ttyS0"));
    QCOMPARE(ports.at(3).device, kUart);
    const QList<serial::DeviceIdentity> identities = serial::identitiesOf(ports);
    QVERIFY2(identities.at(0).key.contains(u"KLV0001"), qPrintable(identities.at(0).key));
    QVERIFY2(identities.at(1).key.contains(u"KLV0002"), qPrintable(identities.at(1).key));

    ConsoleFixture console;
    console.selector(IDC_PORT)->showPopup(); // the tool tips are looked up as the list opens
    console.selector(IDC_PORT)->hidePopup();
    QVERIFY2(console.selector(IDC_PORT)->itemData(0, Qt::ToolTipRole).toString().contains(kFirstAdapter),
             qPrintable(console.selector(IDC_PORT)->itemData(0, Qt::ToolTipRole).toString()));

    LAB("pull 1");
    QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(kFirstAdapter), 10000);
    ports = directory.refresh();
    QVERIFY(ports.at(0).device.isEmpty());
    QCOMPARE(ports.at(0).goneDevice, kFirstAdapter);
    QCOMPARE(ports.at(1).device, QStringLiteral("/dev/ttyUSB1"));
    LAB("plug 1");
    QTRY_VERIFY_WITH_TIMEOUT(adapterBack(), 20000);
    ports = directory.refresh();
    QCOMPARE(ports.at(0).device, kFirstAdapter);
    QCOMPARE(ports.at(1).device, QStringLiteral("/dev/ttyUSB1"));
}

// Pulled while a stream flows: said in a box at once; what came is an
// unbroken start of the stream, in the view and in the capture alike; the
// port shows closed and the console holds nothing of the device (no
// descriptor, no lock file), so that the adapter plugged back is ttyUSB0
// again and not ttyUSB2.
void LabTest::aPullDuringAStreamKeepsWhatCameAndReleasesThePort()
{
    QTemporaryDir folder;
    const QString capture = folder.filePath(QStringLiteral("capture.log"));
    ConsoleFixture console;
    MessageBoxes boxes;
    console.openPort(1);
    QVERIFY2(console.shownOpen(), boxes.count() ? qPrintable(boxes.last().text) : "");
    QVERIFY(console.dlg().capture().start(capture, false));
    LAB("stream 1 2");
    QTRY_VERIFY_WITH_TIMEOUT(console.heldBytes().size() > 16 * 1024, 30000);
    const qsizetype before = console.heldBytes().size();
    QElapsedTimer sinceThePull;
    sinceThePull.start();
    LAB("pull 1");
    QTRY_COMPARE_WITH_TIMEOUT(boxes.count(), 1, 5000);
    qInfo("the box came %lld ms after the guest let the adapter go", sinceThePull.elapsed());
    const QByteArray stopped = lab("stop 1");
    QVERIFY2(stopped.startsWith("ok "), stopped.constData());
    QVERIFY2(boxes.last().text.contains(QStringLiteral("已断开连接")), qPrintable(boxes.last().text));
    QVERIFY(!console.shownOpen());

    const QByteArray received = console.heldBytes();
    QVERIFY(received.size() >= before);
    QVERIFY2(streamOf(stopped.mid(3).toLongLong()).startsWith(received),
             qPrintable(QStringLiteral("%1 bytes received are not the stream's start").arg(received.size())));
    QTRY_COMPARE(contentsOf(capture), received);
    QCOMPARE(descriptorsOn(kFirstAdapter), 0);
    QCOMPARE(lockFilesOf(kFirstAdapter), QStringList());

    LAB("plug 1");
    QTRY_VERIFY_WITH_TIMEOUT(adapterBack(), 20000);
    console.click(IDC_OPEN);
    QVERIFY(console.shownOpen());
    LAB("write 1 6166746572"); // "after"
    QTRY_VERIFY_WITH_TIMEOUT(console.heldBytes().endsWith("after"), 10000);
}

// With reopening on, the same serial number back is opened again with its
// rate and the DTR/RTS the user set, as the driver then holds them.
void LabTest::theSameAdapterBackIsOpenedAgainAsItWas()
{
    ConsoleFixture console;
    MessageBoxes boxes;
    console.chooseFromWindowMenu(kReopen);
    console.choose(IDC_BAUD, 2); // 38400
    console.openPort(1);
    console.chooseFromWindowMenu(kDtr); // DTR low
    QVERIFY(!windowMenuItem(console, kDtr).checked);

    LAB("pull 1");
    QTRY_VERIFY_WITH_TIMEOUT(console.dlg().replugWatch().waiting(), 10000);
    QVERIFY(!console.shownOpen());
    LAB("plug 1");
    QTRY_VERIFY_WITH_TIMEOUT(portOpen(console), 20000);
    QCOMPARE(boxes.count(), 0);
    QCOMPARE(testing::fields(console.dlg()).m_comm.GetSettings(), QByteArray("38400,n,8,1"));
    // As the console's own descriptor reads them back from the new device.
    QVERIFY(!windowMenuItem(console, kDtr).checked);
    QVERIFY(windowMenuItem(console, kRts).checked);
    LAB("read 1");
    console.type(console.sendBox(), QStringLiteral("AT"));
    console.click(IDC_SEND);
    QByteArray sent;
    QTRY_VERIFY_WITH_TIMEOUT((sent += lab("read 1").mid(3)) == "4154", 10000);
}

// Another adapter of the same model, plugged into the same port, becomes the
// same /dev/ttyUSB0 but is never opened; the right one, back, is.
void LabTest::anotherAdapterInItsPlaceIsNeverOpened()
{
    ConsoleFixture console;
    MessageBoxes boxes;
    QVERIFY(openedThenPulled(console));
    LAB("plug 1 KLV0099");
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(QStringLiteral("/dev/serial/by-id/"
                                                              "usb-QEMU_QEMU_USB_SERIAL_KLV0099-if00-port0")),
                             20000);
    QCOMPARE(
        QFileInfo(QStringLiteral("/dev/serial/by-id/usb-QEMU_QEMU_USB_SERIAL_KLV0099-if00-port0")).canonicalFilePath(),
        kFirstAdapter);
    QTest::qWait(4 * console::ReplugWatch::kLookEveryMs); // looks that find it and leave it
    QVERIFY(!console.shownOpen());
    QVERIFY(console.dlg().replugWatch().waiting());
    QCOMPARE(descriptorsOn(kFirstAdapter), 0);
    LAB("pull 1");
    LAB("plug 1");
    QTRY_VERIFY_WITH_TIMEOUT(portOpen(console), 20000);
    QCOMPARE(boxes.count(), 0);
}

// Back, but held by another program (TIOCEXCL, which binds every user but
// root): tried again at every look, silently, until it is let go.
void LabTest::anAdapterBackButHeldIsTriedUntilItIsFree()
{
    ConsoleFixture console;
    MessageBoxes boxes;
    QVERIFY(openedThenPulled(console));

    // The other program is a process of its own, which takes the adapter as
    // soon as it is back and holds it until told.
    QProcess holder;
    holder.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import fcntl, os, sys, termios, time\n"
                                 "print('ready', flush=True)\n"
                                 "while True:\n"
                                 "    try:\n"
                                 "        fd = os.open(sys.argv[1], os.O_RDWR | os.O_NOCTTY | os.O_NONBLOCK)\n"
                                 "        break\n"
                                 "    except (FileNotFoundError, PermissionError):\n"
                                 "        time.sleep(0.01) # not there yet, or not yet given to dialout\n"
                                 "fcntl.ioctl(fd, termios.TIOCEXCL)\n"
                                 "print('held', flush=True)\n"
                                 "sys.stdin.readline()\n"),
                  kFirstAdapter});
    holder.setProcessChannelMode(QProcess::MergedChannels);
    QVERIFY(holder.waitForStarted());
    const auto release = qScopeGuard([&] {
        holder.write("\n");
        holder.waitForFinished();
    });
    QByteArray said;
    QTRY_VERIFY_WITH_TIMEOUT((said += holder.readAllStandardOutput()).contains("ready"), 20000);
    LAB("plug 1"); // the holder looks every 10 ms, the console every 250 ms
    QTRY_VERIFY_WITH_TIMEOUT(
        (said += holder.readAllStandardOutput()).contains("held") || holder.state() != QProcess::Running, 20000);
    QVERIFY2(holder.state() == QProcess::Running, said.constData());
    QTest::qWait(4 * console::ReplugWatch::kLookEveryMs);
    QVERIFY(!console.shownOpen());
    QVERIFY(console.dlg().replugWatch().waiting());
    holder.write("\n");
    QVERIFY(holder.waitForFinished());
    QTRY_VERIFY_WITH_TIMEOUT(portOpen(console), 10000);
    QCOMPARE(boxes.count(), 0);
}

// The window menu's DTR and RTS show what ftdi_sio holds, whoever set it, and
// the reset pulse drops DTR for at least 100 ms as the driver sees it.
void LabTest::dtrAndRtsAreWhatTheDriverHolds()
{
    const LineObserver observer(kFirstAdapter);
    QVERIFY(observer.isOpen());
    ConsoleFixture console;
    MessageBoxes boxes;
    console.openPort(1);
    QVERIFY(windowMenuItem(console, kDtr).enabled);
    QCOMPARE(observer.dtrRts(), TIOCM_DTR | TIOCM_RTS);
    QVERIFY(windowMenuItem(console, kDtr).checked);
    QVERIFY(windowMenuItem(console, kRts).checked);
    console.chooseFromWindowMenu(kRts);
    QCOMPARE(observer.dtrRts(), TIOCM_DTR);
    QVERIFY(!windowMenuItem(console, kRts).checked);
    console.chooseFromWindowMenu(kDtr);
    QCOMPARE(observer.dtrRts(), 0);
    console.chooseFromWindowMenu(kRts);
    console.chooseFromWindowMenu(kDtr);
    QCOMPARE(observer.dtrRts(), TIOCM_DTR | TIOCM_RTS);

    // The pulse, as the observer samples it.
    std::atomic<bool> sampling = true;
    QList<std::pair<qint64, int>> seen; // ms, DTR and RTS
    std::thread sampler([&] {
        QElapsedTimer clock;
        clock.start();
        while (sampling) {
            const int bits = observer.dtrRts();
            if (seen.isEmpty() || seen.last().second != bits)
                seen.append({clock.elapsed(), bits});
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    console.chooseFromWindowMenu(kPulse);
    QTRY_VERIFY(windowMenuItem(console, kPulse).enabled);
    QTest::qWait(50);
    sampling = false;
    sampler.join();
    QCOMPARE(seen.size(), 3); // raised, dropped, raised
    QCOMPARE(seen.at(1).second, TIOCM_RTS);
    QCOMPARE(seen.at(2).second, TIOCM_DTR | TIOCM_RTS);
    const qint64 low = seen.at(2).first - seen.at(1).first;
    qInfo("DTR was low for %lld ms as ftdi_sio held it", low);
    QVERIFY2(low >= 100 && low < 1000, qPrintable(QString::number(low)));
    QCOMPARE(boxes.count(), 0);
}

// As a user not in dialout meets the adapter (root:dialout 0660): the box says
// which group to join; in it, the port opens.
void LabTest::aUserOutsideDialoutIsToldSo()
{
    {
        AsRoot::becomeUser(false);
        const auto back = qScopeGuard([] { AsRoot::becomeUser(true); });
        ConsoleFixture console;
        MessageBoxes boxes;
        console.openPort(1);
        QVERIFY(!console.shownOpen());
        QCOMPARE(boxes.count(), 1);
        QVERIFY2(boxes.last().text.contains(QStringLiteral("它属于 dialout 组。请把当前用户加入该组")),
                 qPrintable(boxes.last().text));
    }
    ConsoleFixture console;
    MessageBoxes boxes;
    console.openPort(1);
    QVERIFY2(console.shownOpen(), boxes.count() ? qPrintable(boxes.last().text) : "");
}

// A real tty held by another program: its UUCP lock file refuses the device
// and says who holds it; its TIOCEXCL, without a lock file, says it is held.
void LabTest::anotherProgramsHoldRefusesTheDevice()
{
    QProcess other;
    other.start(QStringLiteral("/bin/sleep"), {QStringLiteral("600")});
    QVERIFY(other.waitForStarted());
    const auto end = qScopeGuard([&] {
        other.kill();
        other.waitForFinished();
    });
    const QString lockPath = QStringLiteral("/run/lock/LCK..ttyUSB0");
    {
        QFile lock(lockPath);
        QVERIFY(lock.open(QIODevice::WriteOnly));
        lock.write(QByteArray::number(other.processId()).rightJustified(10, ' ') + '\n');
    }
    const auto unlock = qScopeGuard([&] { QFile::remove(lockPath); });
    {
        ConsoleFixture console;
        MessageBoxes boxes;
        console.openPort(1);
        QVERIFY(!console.shownOpen());
        QCOMPARE(boxes.count(), 1);
        QVERIFY2(boxes.last().text.contains(QString::number(other.processId())), qPrintable(boxes.last().text));
        QVERIFY(QFile::exists(lockPath)); // another program's lock is never taken away
    }
    QFile::remove(lockPath);

    const int held = ::open(QFile::encodeName(kFirstAdapter).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    QVERIFY(held >= 0);
    const auto letGo = qScopeGuard([&] { ::close(held); });
    QCOMPARE(::ioctl(held, TIOCEXCL), 0);
    ConsoleFixture console;
    MessageBoxes boxes;
    console.openPort(1);
    QVERIFY(!console.shownOpen());
    QCOMPARE(boxes.count(), 1);
    QVERIFY2(boxes.last().text.contains(QStringLiteral("已被另一个程序占用")), qPrintable(boxes.last().text));
    QCOMPARE(lockFilesOf(kFirstAdapter), QStringList());
}

// A 16550 at 9600 baud whose far end stops reading: the driver queues what it
// can (TIOCOUTQ), the rest waits in the console, which says so; read again,
// everything arrives whole and in order.
void LabTest::aStalledUartQueuesALongSendAndDeliversItWhole()
{
    const LineObserver observer(kUart);
    QVERIFY(observer.isOpen());
    ConsoleFixture console;
    MessageBoxes boxes;
    console.choose(IDC_BAUD, 0); // 9600
    console.openPort(4); // COM4: ttyS1, after the two adapters and the log's ttyS0
    QVERIFY(console.shownOpen());
    QCOMPARE(observer.outputSpeed(), speed_t(B9600));
    LAB("read uart");
    LAB("hold uart");
    // More than the far end's pseudo-terminal and QEMU take before they back up.
    const QByteArray text = streamOf(256 * 1024);
    console.paste(console.sendBox(), QString::fromLatin1(text));
    console.click(IDC_SEND);
    QTRY_VERIFY_WITH_TIMEOUT(observer.queued() > 0 && testing::fields(console.dlg()).m_comm.bytesToWrite() > 0, 20000);
    qInfo("with the far end stalled: %d bytes in the driver, %lld in the console", observer.queued(),
          testing::fields(console.dlg()).m_comm.bytesToWrite());
    LAB("release uart");
    QByteArray arrived;
    QTRY_VERIFY_WITH_TIMEOUT((arrived += QByteArray::fromHex(lab("read uart").mid(3))).size() >= text.size(), 60000);
    QCOMPARE(arrived.size(), text.size());
    QVERIFY(arrived == text);
    QCOMPARE(observer.queued(), 0);
    QCOMPARE(boxes.count(), 0);
}

// Closed while its far end takes nothing, a real UART would keep the console
// waiting for its queue up to the driver's closing_wait (30 s, the window
// frozen): the queue is dropped once it stands still, and counted in the box
// with what the console held. (With a second holder, as the observer of the
// test above, the driver does not wait: it must be the console alone.)
void LabTest::closingAStalledUartDropsItsQueueAtOnce()
{
    ConsoleFixture console;
    MessageBoxes boxes;
    console.choose(IDC_BAUD, 0); // 9600
    console.openPort(4);
    LAB("read uart");
    LAB("hold uart");
    const QByteArray text = streamOf(256 * 1024);
    console.paste(console.sendBox(), QString::fromLatin1(text));
    console.click(IDC_SEND);
    QTRY_VERIFY_WITH_TIMEOUT(testing::fields(console.dlg()).m_comm.bytesToWrite() > 0, 20000);
    QElapsedTimer clock;
    clock.start();
    console.click(IDC_CLOSE);
    const qint64 took = clock.elapsed();
    qInfo("closing took %lld ms", took);
    QVERIFY2(took < 10000, qPrintable(QString::number(took)));
    QCOMPARE(boxes.count(), 1);
    const QRegularExpression said(QStringLiteral("还有 (\\d+) 字节没有发出，已被丢弃"));
    const QRegularExpressionMatch dropped = said.match(boxes.last().text);
    QVERIFY2(dropped.hasMatch(), qPrintable(boxes.last().text));

    // What went out before is the text's start; with what the box counts it
    // is the whole text, but for what the UART's FIFO still sent.
    LAB("release uart");
    QByteArray arrived;
    const qint64 droppedBytes = dropped.captured(1).toLongLong();
    QTRY_VERIFY_WITH_TIMEOUT(
        (arrived += QByteArray::fromHex(lab("read uart").mid(3))).size() + droppedBytes >= text.size() - 64, 10000);
    QVERIFY(text.startsWith(arrived));
    const qint64 accounted = arrived.size() + droppedBytes;
    qInfo("arrived %lld, dropped %s", qint64(arrived.size()), qPrintable(dropped.captured(1)));
    QVERIFY2(accounted <= text.size() && accounted >= text.size() - 64, qPrintable(QString::number(accounted)));
}

// Thirty pulls and plugs during a stream, with reopening on: each one opened
// again, and nothing left of the ones before: descriptors, threads, memory.
void LabTest::thirtyPullsDuringAStreamLeaveNothingBehind()
{
    ConsoleFixture console;
    MessageBoxes boxes;
    console.chooseFromWindowMenu(kReopen);
    console.openPort(1);
    LAB("stream 1 5");
    int fdsAfterFirst = 0;
    int threadsAfterFirst = 0;
    qint64 residentAfterFirst = 0;
    for (int cycle = 1; cycle <= 30; ++cycle) {
        const qsizetype before = console.heldBytes().size();
        QTRY_VERIFY_WITH_TIMEOUT(console.heldBytes().size() > before + 1024, 20000);
        LAB("pull 1");
        QTRY_VERIFY_WITH_TIMEOUT(console.dlg().replugWatch().waiting(), 10000);
        LAB("plug 1");
        QTRY_VERIFY_WITH_TIMEOUT(portOpen(console), 20000);
        QVERIFY(console.shownOpen());
        console.click(IDC_CLEAR);
        if (cycle == 1) {
            fdsAfterFirst = descriptors();
            threadsAfterFirst = threads();
            residentAfterFirst = testing::residentBytes();
        }
    }
    lab("stop 1");
    QCOMPARE(boxes.count(), 0);
    QCOMPARE(descriptors(), fdsAfterFirst);
    QCOMPARE(threads(), threadsAfterFirst);
    const qint64 grown = testing::residentBytes() - residentAfterFirst;
    qInfo("resident memory grew by %lld KiB over 29 cycles", grown / 1024);
    QVERIFY2(grown < 8 * 1024 * 1024, qPrintable(QString::number(grown)));
}

// The lab's channel is opened as root, before the program becomes the lab's
// user for good (root stays only its saved user).
int main(int argc, char *argv[])
{
    if (const QByteArray path = qgetenv("KELVARO_LAB"); !path.isEmpty() && ::geteuid() == 0) {
        g_channel = ::open(path.constData(), O_RDWR | O_NOCTTY);
        if (g_channel < 0)
            qFatal("the lab's channel %s did not open", path.constData());
        const group *dialout = ::getgrnam("dialout");
        if (!dialout)
            qFatal("no group dialout");
        g_dialout = dialout->gr_gid;
        AsRoot::becomeUser(true);
        // The guest's own writable folders (the host's are read-only there).
        qputenv("HOME", "/run/tmp");
        qputenv("TMPDIR", "/run/tmp");
    }
    testing::prepareEnvironment();
    // A guest under emulation is slow, but no test waits minutes for anything.
    qputenv("QTEST_FUNCTION_TIMEOUT", "180000");
    QCoreApplication::setSetuidAllowed(true); // root as the saved user only, as said above
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    LabTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_lab.moc"
