// The capture to a file, through the real window and a real line: every byte
// exactly (NUL and every value, an endless line, what the receive limit
// drops, across closing and reopening), with times, appended or replaced,
// a console killed mid-stream, a full disk and a planted link said once.
#include "console/CaptureControl.h"
#include "resources/resource.h"
#include "tests/support/ConsoleFixture.h"
#include "tests/support/MessageBoxes.h"
#include "tests/support/Pty.h"
#include "tests/support/TestData.h"
#include "tests/support/TestMain.h"
#include "console/Remembered.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>

#include <csignal>
#include <sys/stat.h>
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

class CaptureTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void everyByteIsCapturedExactly_data();
    void everyByteIsCapturedExactly();
    void theCaptureGoesOnAcrossAReopenAndATrim();
    void linesGetTheirArrivalTime();
    void appendedOrReplacedAndShownInTheTitle();
    void aKilledConsoleLosesNothingItHadTaken();
    void aFullDiskOrAPlantedLinkIsSaidOnce();

private:
    void aKilledConsoleLosesNothingItHadTakenHere();
};

void CaptureTest::init()
{
    console::remembered().clear();
}

void CaptureTest::cleanup()
{
    Pty::removeAllLinks();
}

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
    console::remembered().setValue(QStringLiteral("capture/withTimes"), true);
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
        "^\\[(\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3})\\] first\\r\\n"
        "\\[(\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3})\\] second\\r\\n"
        "\\[(\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3})\\] \\x{0}third\\r\\n$"));
    const QString captured = QString::fromLatin1(contentsOf(path));
    const QRegularExpressionMatch match = stamped.match(captured);
    QVERIFY2(match.hasMatch(), qPrintable(captured));
    QCOMPARE(match.captured(1), match.captured(2)); // its first byte came with the first piece
    const QDateTime first = QDateTime::fromString(match.captured(1), QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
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
    struct stat info {};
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
    QObject::connect(&console.dlg().m_comm, &CMSComm::OnComm, &console.dlg(), [&] {
        QTimer::singleShot(0, [&] {
            std::printf("taken %lld\n", static_cast<long long>(console.heldBytes().size()));
            std::fflush(stdout);
        });
    });
    QTest::qWait(60000); // until killed
}

void CaptureTest::aFullDiskOrAPlantedLinkIsSaidOnce()
{
    Pty line;
    line.publishAs(1);
    ConsoleFixture console;
    console.openPort(1);
    MessageBoxes boxes;
    // /dev/full: every write fails as on a full disk.
    QVERIFY(console.dlg().capture().start(QStringLiteral("/dev/full"), false));
    line.write("one\r\n");
    QTRY_COMPARE(boxes.count(), 1);
    QVERIFY2(boxes.last().text.startsWith(QStringLiteral("记录文件“/dev/full”写入失败：")), qPrintable(boxes.last().text));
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
    QVERIFY2(boxes.last().text.startsWith(QStringLiteral("无法记录到文件“%1”：").arg(planted)), qPrintable(boxes.last().text));
    line.write("three\r\n");
    QTRY_VERIFY(console.heldBytes().endsWith("three\r\n"));
    QCOMPARE(contentsOf(target), QByteArray("keep me"));
}

KELVARO_TEST_MAIN(CaptureTest)
#include "tst_capture.moc"
