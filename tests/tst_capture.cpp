// The capture to a file, through the real window and a real line: every byte
// exactly (NUL and every value, an endless line, what the receive limit
// drops, across closing and reopening), with times, appended or replaced,
// a console killed mid-stream, a full disk and a planted link said once.
#include "console/CaptureControl.h"
#include "console/Remembered.h"
#include "resources/resource.h"
#include "tests/support/ConsoleFixture.h"
#include "tests/support/DialogFields.h"
#include "tests/support/LineTests.h"
#include "tests/support/MessageBoxes.h"
#include "tests/support/Pty.h"
#include "tests/support/TestData.h"
#include "tests/support/TestMain.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace testing;

namespace {

QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<no file>");
}

QByteArray everyByteValue()
{
    QByteArray bytes;
    for (int round = 0; round < 3; ++round)
        for (int value = 0; value < 256; ++value)
            bytes.append(char(value));
    return bytes;
}

// A console on COM1 that captures into a new file.
struct Capturing {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("capture.log"));
    Pty line;
    ConsoleFixture console;
    bool started = false;
    Capturing()
    {
        line.publishAs(1);
        console.openPort(1);
        started = console.dlg().capture().start(path, false);
    }
};

} // namespace

class CaptureTest : public testing::LineTests {
    Q_OBJECT

private slots:
    void everyByteIsCapturedExactly_data();
    void everyByteIsCapturedExactly();
    void theCaptureGoesOnAcrossAReopenAndATrim();
    void linesGetTheirArrivalTime();
    void appendedOrReplacedAndShownInTheTitle();
    void aKilledConsoleLosesNothingItHadTaken();
    void aFullDiskOrAPlantedLinkIsSaidOnce();
    void onlyARegularFileIsCapturedInto_data();
    void onlyARegularFileIsCapturedInto();
    void aRemovedOrReplacedFileIsSaidOnce_data();
    void aRemovedOrReplacedFileIsSaidOnce();
    void aSecondCaptureOfOneFileIsRefused();
    void theFileIsSyncedWithinASecondOfTheLastBytes();
    void timesAreWhenBytesArrivedWhileTheWindowWasBlocked();

private:
    void aKilledConsoleLosesNothingItHadTakenHere();
};

void CaptureTest::everyByteIsCapturedExactly_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("pieces");
    QTest::newRow("lines") << QByteArray("+CHN:11\r\nOK\r\n+PANID:0x1000\r\nOK\r\n") << 3;
    QTest::newRow("an endless line") << QByteArray(200000, 'x') << 7;
    QTest::newRow("NUL and every byte value") << everyByteValue() << 5;
    QTest::newRow("invalid in the encoding") << QByteArray("\xff\xfe\xc0\xaf ok \xe4\xbd") << 2;
}

void CaptureTest::everyByteIsCapturedExactly()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, pieces);
    Capturing c;
    QVERIFY(c.started);
    Pty &line = c.line;
    ConsoleFixture &console = c.console;
    const QString &path = c.path;
    const qsizetype piece = (bytes.size() + pieces - 1) / pieces;
    for (qsizetype done = 0; done < bytes.size(); done += piece) {
        line.write(bytes.mid(done, piece));
        QTRY_COMPARE(contentsOf(path).size(), std::min(bytes.size(), done + piece));
    }
    QCOMPARE(contentsOf(path), bytes);
    QByteArray shown = bytes;
    shown.removeIf([](char byte) { return byte == '\0'; });
    QCOMPARE(console.heldBytes(), shown); // the view as ever: no NUL
}

// What the receive view drops past its limit and what comes after closing
// and reopening the port are all in the file.
void CaptureTest::theCaptureGoesOnAcrossAReopenAndATrim()
{
    qputenv("KELVARO_RECEIVE_LIMIT_MB", "8");
    const QByteArray flood = numberedByteLines(6 * 1024 * 1024);
    const auto unset = qScopeGuard([] { qunsetenv("KELVARO_RECEIVE_LIMIT_MB"); });
    Capturing c;
    QVERIFY(c.started);
    Pty &line = c.line;
    ConsoleFixture &console = c.console;
    const QString &path = c.path;
    line.write("before\r\n");
    QTRY_COMPARE(contentsOf(path), QByteArray("before\r\n"));
    console.click(IDC_CLOSE);
    console.click(IDC_OPEN);
    line.write(flood);
    QTRY_COMPARE_WITH_TIMEOUT(contentsOf(path).size(), 8 + flood.size(), 30000);
    QCOMPARE(contentsOf(path), "before\r\n" + flood);
    QVERIFY2(console.heldBytes().size() < flood.size(), "the view kept it all: no trim was tried");
    console.click(IDC_CLEAR);
    line.write("after");
    QTRY_VERIFY(contentsOf(path).endsWith("after"));
    QCOMPARE(contentsOf(path).size(), 8 + flood.size() + 5);
}

void CaptureTest::linesGetTheirArrivalTime()
{
    console::remembered().setCaptureWithTimes(true);
    Capturing c;
    QVERIFY(c.started);
    Pty &line = c.line;
    ConsoleFixture &console = c.console;
    const QString &path = c.path;
    QVERIFY(console.dlg().capture().capture().withTimes());
    line.write("first\r\nsec");
    QTRY_VERIFY(contentsOf(path).endsWith("sec"));
    line.write(QByteArray("ond\r\n\0third\r\n", 13));
    QTRY_VERIFY2(contentsOf(path).endsWith("third\r\n"), contentsOf(path).toHex(' ').constData());
    static const QRegularExpression stamped(QStringLiteral(
        "^\\[(\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3}[+-]\\d\\d:\\d\\d)\\] first\\r\\n"
        "\\[(\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3}[+-]\\d\\d:\\d\\d)\\] second\\r\\n"
        "\\[(\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3}[+-]\\d\\d:\\d\\d)\\] \\x{0}third\\r\\n$"));
    const QString captured = QString::fromLatin1(contentsOf(path));
    const QRegularExpressionMatch match = stamped.match(captured);
    QVERIFY2(match.hasMatch(), qPrintable(captured));
    QCOMPARE(match.captured(1), match.captured(2)); // its first byte came with the first piece
    const QDateTime first = QDateTime::fromString(match.captured(1).replace(u' ', u'T'), Qt::ISODateWithMs);
    QVERIFY(qAbs(first.msecsTo(QDateTime::currentDateTime())) < 60000);
}

void CaptureTest::appendedOrReplacedAndShownInTheTitle()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("capture.log"));
    {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("yesterday\n");
    }
    ::umask(022);
    Pty line;
    line.publishAs(1);
    ConsoleFixture console;
    const QString title = console.dlg().windowTitle();
    console.openPort(1);
    QVERIFY(console.dlg().capture().start(path, false)); // as --log: appended
    QVERIFY2(console.dlg().windowTitle().contains(path), qPrintable(console.dlg().windowTitle()));
    line.write("today\n");
    QTRY_COMPARE(contentsOf(path), QByteArray("yesterday\ntoday\n"));
    console.dlg().capture().stop();
    QCOMPARE(console.dlg().windowTitle(), title);

    // From the menu, after the file dialog asked: replaced.
    console.dlg().capture().setFileChooser([&] { return path; });
    QAction *start = nullptr;
    for (QAction *action : console.dlg().capture().findChildren<QAction *>())
        if (action->text().startsWith(QStringLiteral("记录到文件")))
            start = action;
    QVERIFY(start);
    start->trigger();
    line.write("again\n");
    QTRY_COMPARE(contentsOf(path), QByteArray("again\n"));

    // A new file is the user's: their umask, not more.
    const QString fresh = folder.filePath(QStringLiteral("fresh.log"));
    QVERIFY(console.dlg().capture().start(fresh, false));
    struct stat info { };
    QCOMPARE(::stat(QFile::encodeName(fresh).constData(), &info), 0);
    QCOMPARE(info.st_mode & 0777, mode_t(0644));
}

// A console killed with SIGKILL while the far end streams: its file holds
// every byte the console had taken in, in order. The console runs in a child
// process, which runs the test's other half and says what it has taken.
void CaptureTest::aKilledConsoleLosesNothingItHadTaken()
{
    if (qEnvironmentVariableIsSet("KELVARO_TEST_CAPTURE_CHILD")) {
        aKilledConsoleLosesNothingItHadTakenHere();
        return;
    }
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("capture.log"));
    Pty line;
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("KELVARO_TEST_CAPTURE_CHILD"), path);
    environment.insert(QStringLiteral("KELVARO_TEST_CAPTURE_DEVICE"), line.devicePath());
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("aKilledConsoleLosesNothingItHadTaken")});
    QVERIFY(child.waitForStarted());
    QByteArray said;
    const auto taken = [&] {
        said += child.readAllStandardOutput();
        const qsizetype at = said.lastIndexOf("taken ");
        return at < 0 ? qint64(-1) : said.mid(at + 6, said.indexOf('\n', at) - at - 6).toLongLong();
    };
    QTRY_VERIFY_WITH_TIMEOUT(taken() >= 0, 20000); // the port is open
    const QByteArray stream = numberedByteLines(4 * 1024 * 1024);
    qsizetype sent = 0;
    while (taken() < 1024 * 1024 && sent < stream.size()) {
        line.write(stream.mid(sent, 4096));
        sent += 4096;
        QCoreApplication::processEvents();
    }
    child.waitForReadyRead(100);
    const qint64 lastSaid = taken();
    ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
    QVERIFY(child.waitForFinished(10000));
    QVERIFY(lastSaid >= 1024 * 1024);
    const QByteArray captured = contentsOf(path);
    QVERIFY2(captured.size() >= lastSaid, qPrintable(QStringLiteral("%1 < %2").arg(captured.size()).arg(lastSaid)));
    QCOMPARE(captured, stream.first(captured.size()));
}

void CaptureTest::aKilledConsoleLosesNothingItHadTakenHere()
{
    // The parent's line, as a link the user made: the child has a runtime folder of its own.
    QVERIFY(QDir().mkpath(QFileInfo(Pty::linkPath(4)).path()));
    QVERIFY(QFile::link(qEnvironmentVariable("KELVARO_TEST_CAPTURE_DEVICE"), Pty::linkPath(4)));
    ConsoleFixture console;
    console.openPort(4);
    QVERIFY(console.dlg().capture().start(qEnvironmentVariable("KELVARO_TEST_CAPTURE_CHILD"), false));
    std::printf("taken 0\n");
    std::fflush(stdout);
    // After each receive event: what the console has taken so far.
    QObject::connect(&testing::fields(console.dlg()).m_comm, &CMSComm::OnComm, &console.dlg(), [&] {
        QTimer::singleShot(0, [&] {
            std::printf("taken %lld\n", static_cast<long long>(console.heldBytes().size()));
            std::fflush(stdout);
        });
    });
    QTest::qWait(60000); // until killed
}

void CaptureTest::aFullDiskOrAPlantedLinkIsSaidOnce()
{
    OpenLine rig;
    auto &[line, console] = rig;
    MessageBoxes boxes;
    // The file may grow by two bytes more: the next write fails as on a full disk.
    QTemporaryDir full;
    const QString fullPath = full.filePath(QStringLiteral("full.log"));
    QVERIFY(console.dlg().capture().start(fullPath, false));
    struct rlimit was { };
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &was), 0);
    {
        struct rlimit small = was;
        small.rlim_cur = 2;
        std::signal(SIGXFSZ, SIG_IGN); // as the console does
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
        const auto restore = qScopeGuard([&] {
            ::setrlimit(RLIMIT_FSIZE, &was);
            std::signal(SIGXFSZ, SIG_DFL);
        });
        line.write("one\r\n");
        QTRY_COMPARE(boxes.count(), 1);
    }
    QVERIFY2(boxes.last().text.startsWith(QStringLiteral("记录文件“%1”写入失败：").arg(fullPath)),
             qPrintable(boxes.last().text));
    QVERIFY(!console.dlg().capture().capture().running());
    line.write("two\r\n");
    QTRY_COMPARE(console.heldBytes(), QByteArray("one\r\ntwo\r\n")); // the console goes on, nothing lost
    QTest::qWait(100);
    QCOMPARE(boxes.count(), 1);

    // A link planted where the file should be is not followed.
    QTemporaryDir folder;
    const QString target = folder.filePath(QStringLiteral("precious"));
    {
        QFile precious(target);
        QVERIFY(precious.open(QIODevice::WriteOnly));
        precious.write("keep me");
    }
    const QString planted = folder.filePath(QStringLiteral("capture.log"));
    QVERIFY(QFile::link(target, planted));
    QVERIFY(!console.dlg().capture().start(planted, true));
    QTRY_COMPARE(boxes.count(), 2);
    QVERIFY2(boxes.last().text.startsWith(QStringLiteral("无法记录到文件“%1”：").arg(planted)),
             qPrintable(boxes.last().text));
    line.write("three\r\n");
    QTRY_VERIFY(console.heldBytes().endsWith("three\r\n"));
    QCOMPARE(contentsOf(target), QByteArray("keep me"));
}

void CaptureTest::onlyARegularFileIsCapturedInto_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("a pipe with no reader") << "fifo";
    QTest::newRow("a pipe with a reader") << "fifo read";
    QTest::newRow("a device") << "device";
    QTest::newRow("a folder") << "folder";
}

// A pipe would hold the window in its opening until a reader comes, then in
// every write while the reader stalls, and end the console when it leaves.
void CaptureTest::onlyARegularFileIsCapturedInto()
{
    QFETCH(QString, kind);
    QTemporaryDir folder;
    QString path = folder.filePath(QStringLiteral("capture.log"));
    int reader = -1;
    const auto closeReader = qScopeGuard([&] {
        if (reader >= 0)
            ::close(reader);
    });
    if (kind.startsWith(QStringLiteral("fifo"))) {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        if (kind.endsWith(QStringLiteral("read")))
            reader = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK);
    } else if (kind == QStringLiteral("device")) {
        path = QStringLiteral("/dev/null");
    } else {
        path = folder.path();
    }
    OpenLine rig;
    auto &[line, console] = rig;
    MessageBoxes boxes;
    QVERIFY(!console.dlg().capture().start(path, true));
    QTRY_COMPARE(boxes.count(), 1);
    QVERIFY2(boxes.last().text.contains(QStringLiteral("不是普通文件")), qPrintable(boxes.last().text));
    QVERIFY(!console.dlg().capture().capture().running());
    line.write("still here\r\n");
    QTRY_COMPARE(console.heldBytes(), QByteArray("still here\r\n"));
}

void CaptureTest::aRemovedOrReplacedFileIsSaidOnce_data()
{
    QTest::addColumn<bool>("replaced");
    QTest::newRow("removed") << false;
    QTest::newRow("replaced") << true;
}

void CaptureTest::aRemovedOrReplacedFileIsSaidOnce()
{
    QFETCH(bool, replaced);
    Capturing c;
    QVERIFY(c.started);
    MessageBoxes boxes;
    c.line.write("one\r\n");
    QTRY_COMPARE(contentsOf(c.path), QByteArray("one\r\n"));
    if (replaced) {
        const QString other = c.folder.filePath(QStringLiteral("other"));
        QFile file(other);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QCOMPARE(::rename(QFile::encodeName(other).constData(), QFile::encodeName(c.path).constData()), 0);
    } else {
        QVERIFY(QFile::remove(c.path));
    }
    c.line.write("two\r\n");
    QTRY_COMPARE_WITH_TIMEOUT(boxes.count(), 1, 5000);
    QVERIFY2(boxes.last().text.contains(QStringLiteral("已被删除或被另一个文件替换")), qPrintable(boxes.last().text));
    QVERIFY(!c.console.dlg().capture().capture().running());
    QVERIFY(!c.console.dlg().windowTitle().contains(QStringLiteral("正在记录")));
    c.line.write("three\r\n");
    QTRY_COMPARE(c.console.heldBytes(), QByteArray("one\r\ntwo\r\nthree\r\n"));
    QCOMPARE(boxes.count(), 1); // the capture stopped, and its sync clock with it
}

// Two consoles appending to one file would mix their lines mid-line.
void CaptureTest::aSecondCaptureOfOneFileIsRefused()
{
    Capturing c;
    QVERIFY(c.started);
    console::Capture second;
    const QString refused = second.start(c.path, false, false);
    QVERIFY2(refused.contains(QStringLiteral("另一个程序（%1，进程 %2）正在记录到这个文件")
                                  .arg(QFileInfo(QCoreApplication::applicationFilePath()).fileName().left(15))
                                  .arg(QCoreApplication::applicationPid())),
             qPrintable(refused));
    QVERIFY(!second.running());
    // Once the first is done the file is free again.
    c.console.dlg().capture().stop();
    QCOMPARE(second.start(c.path, false, false), QString());
}

void CaptureTest::theFileIsSyncedWithinASecondOfTheLastBytes()
{
    Capturing c;
    QVERIFY(c.started);
    const console::Capture &capture = c.console.dlg().capture().capture();
    c.line.write("a burst\r\n");
    QTRY_COMPARE(contentsOf(c.path), QByteArray("a burst\r\n"));
    c.line.write("and its tail\r\n");
    QTRY_VERIFY(contentsOf(c.path).endsWith("tail\r\n"));
    // No more bytes come, and yet the last ones go to the disk.
    QTRY_VERIFY_WITH_TIMEOUT(!capture.unsynced() && !capture.syncing(), 1500);
}

// The reader's thread stamps each arrival: lines that came while the window's
// thread could not look (a clipboard owner that does not answer, say) keep
// their own times, in the capture and in the view's gutter.
void CaptureTest::timesAreWhenBytesArrivedWhileTheWindowWasBlocked()
{
    console::remembered().setCaptureWithTimes(true);
    console::remembered().setShowTimes(true);
    Capturing c;
    QVERIFY(c.started);
    constexpr int kApartMs = 400;
    std::thread device([&] {
        for (const char *text : {"first\r\n", "second\r", "third\n"}) {
            c.line.write(text);
            std::this_thread::sleep_for(std::chrono::milliseconds(kApartMs));
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(3 * kApartMs)); // the window's thread, blocked
    device.join();
    QTRY_VERIFY(contentsOf(c.path).endsWith("third\n"));
    static const QRegularExpression stamp(QStringLiteral("\\[(\\d{4}-[^]]+)\\] "));
    QList<QDateTime> captured;
    for (auto match = stamp.globalMatch(QString::fromLatin1(contentsOf(c.path))); match.hasNext();)
        captured.append(QDateTime::fromString(match.next().captured(1).replace(u' ', u'T'), Qt::ISODateWithMs));
    QCOMPARE(captured.size(), 3); // a line ends at the lone CR too, as in the gutter
    QVERIFY2(captured[0].msecsTo(captured[1]) >= kApartMs * 3 / 4
                 && captured[1].msecsTo(captured[2]) >= kApartMs * 3 / 4,
             qPrintable(QStringLiteral("%1 and %2 ms apart")
                            .arg(captured[0].msecsTo(captured[1]))
                            .arg(captured[1].msecsTo(captured[2]))));
    // And so does the gutter.
    c.console.settle();
    const console::ArrivalTimes &times = c.console.dlg().receiveTools().times().times();
    const QString shown = c.console.receiveView()->layout().text();
    const qint64 first = times.timeOfLineAt(0);
    const qint64 second = times.timeOfLineAt(shown.indexOf(QStringLiteral("second")));
    const qint64 third = times.timeOfLineAt(shown.indexOf(QStringLiteral("third")));
    QVERIFY(first >= 0);
    QVERIFY2(second - first >= kApartMs * 3 / 4 && third - second >= kApartMs * 3 / 4,
             qPrintable(QStringLiteral("%1 %2 %3").arg(first).arg(second).arg(third)));
}

KELVARO_TEST_MAIN(CaptureTest)
#include "tst_capture.moc"
