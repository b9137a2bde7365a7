// The simulator as a program: its link comes and goes with it (also when it is
// killed), its arguments are checked, and its log and runtime folder fail
// clearly; a user's own link is kept.
#include "resources/resource.h"
#include "serial/PortDirectory.h"
#include "serial/PublishedLink.h"
#include "tests/support/ConsoleFixture.h"
#include "tests/support/DialogFields.h"
#include "tests/support/LineTests.h"
#include "tests/support/MessageBoxes.h"
#include "tests/support/Pty.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/TestMain.h"
#include "tools/sim/CarModel.h"
#include "tools/sim/ModuleModel.h"
#include "tools/sim/Simulator.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <unistd.h>

using namespace testing;

namespace {

sim::Options publishedAsCom1()
{
    sim::Options options;
    options.port = 1;
    return options;
}

QByteArray received(ConsoleFixture &console)
{
    return console.received();
}

} // namespace

namespace {

struct Run {
    int status = -1;
    QString error;
};

Run runSimulator(const QStringList &arguments,
                 const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    QProcess simulator;
    simulator.setProcessEnvironment(environment);
    simulator.start(QCoreApplication::applicationDirPath() + QStringLiteral("/kelvaro-sim"), arguments);
    if (!simulator.waitForFinished(5000)) {
        simulator.kill();
        simulator.waitForFinished();
        return {};
    }
    return {simulator.exitStatus() == QProcess::NormalExit ? simulator.exitCode() : -1,
            QString::fromUtf8(simulator.readAllStandardError()).trimmed()};
}

} // namespace

namespace {

// A simulator on COM9 logging to logFile answers the console's 读取信道 the
// given number of times; what it said on stderr.
void answersWhileLogging(const QString &logFile, int commands, QString *said)
{
    QProcess simulator;
    simulator.start(QCoreApplication::applicationDirPath() + QStringLiteral("/kelvaro-sim"),
                    {QStringLiteral("--port"), QStringLiteral("9"), QStringLiteral("--log"), logFile});
    QVERIFY(simulator.waitForStarted());
    QTRY_VERIFY(QFileInfo(serial::portLinkFolder() + QStringLiteral("/COM9")).isSymLink());
    ConsoleFixture console;
    console.openPort(9);
    for (int i = 0; i < commands; ++i) {
        console.click(IDC_CLEAR);
        console.click(IDC_READCHN);
        QTRY_COMPARE(received(console), QByteArray("+CHN:11\r\nOK\r\n"));
    }
    simulator.terminate();
    QVERIFY(simulator.waitForFinished(5000));
    *said = QString::fromUtf8(simulator.readAllStandardError());
}

} // namespace

class SimProcessTest : public testing::LineTests {
    Q_OBJECT

private slots:
    void linkGoesWithTheSimulator();
    void killedSimulatorsLinkIsNeverOpened();
    void badArgumentsAreRefused_data();
    void badArgumentsAreRefused();
    void aLogThatCannotBeWrittenIsSaid();
    void aUsersOwnLinkIsKept();
    void aFullDiskCutsNoLogLine();
    void noRuntimeFolderIsSaid();
    void numberOfAStoppedSimulatorSaysItsDeviceIsGone();
};

void SimProcessTest::linkGoesWithTheSimulator()
{
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/kelvaro-sim");
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        QProcess simulator;
        simulator.setProcessChannelMode(QProcess::MergedChannels);
        simulator.start(program, {QStringLiteral("--port"), QStringLiteral("7")});
        QVERIFY(simulator.waitForStarted());
        const QString link = serial::portLinkFolder() + QStringLiteral("/COM7");
        QTRY_VERIFY(QFileInfo(link).isSymLink());
        ::kill(static_cast<pid_t>(simulator.processId()), signal);
        QVERIFY(simulator.waitForFinished(5000));
        QCOMPARE(simulator.exitStatus(), QProcess::NormalExit);
        QCOMPARE(simulator.exitCode(), 0);
        QVERIFY(!QFileInfo(link).isSymLink() && !QFileInfo::exists(link));
        QVERIFY(!QFileInfo::exists(link + QStringLiteral(".lock")));
    }
    // With no port given it takes the first that names no device.
    QProcess simulator;
    simulator.start(program, {});
    QVERIFY(simulator.waitForStarted());
    QTRY_VERIFY(simulator.canReadLine() || simulator.waitForReadyRead(100));
    QVERIFY(simulator.readLine().startsWith("kelvaro-sim: COM"));
    simulator.terminate();
    QVERIFY(simulator.waitForFinished(5000));
}

// A simulator killed outright leaves its link behind, and the kernel soon gives
// its pseudo-terminal to another program. That link is never offered nor
// opened, whoever finds it removes it, and the next simulator takes the number.
void SimProcessTest::killedSimulatorsLinkIsNeverOpened()
{
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/kelvaro-sim");
    const QString link = serial::portLinkFolder() + QStringLiteral("/COM1");
    QProcess simulator;
    simulator.start(program, {QStringLiteral("--port"), QStringLiteral("1")});
    QVERIFY(simulator.waitForStarted());
    QTRY_VERIFY(QFileInfo(link).isSymLink());
    // A console that saw the simulator's COM1 (the machine's own devices took
    // the numbers after it, and keep them).
    ConsoleFixture console;
    MessageBoxes boxes;
    QComboBox *ports = console.selector(IDC_PORT);
    ports->showPopup();
    ports->hidePopup();
    ::kill(static_cast<pid_t>(simulator.processId()), SIGKILL);
    QVERIFY(simulator.waitForFinished(5000));
    QVERIFY(QFileInfo(link).isSymLink()); // left behind

    // Another program's terminal now stands where the link points.
    Pty stranger;
    QVERIFY(QFile::remove(link));
    QVERIFY(QFile::link(stranger.devicePath(), link));

    ports->showPopup();
    QVERIFY2(ports->itemData(0, Qt::ToolTipRole).toString().startsWith(QStringLiteral("COM1：没有设备")),
             qPrintable(ports->itemData(0, Qt::ToolTipRole).toString()));
    ports->hidePopup();
    QVERIFY(!QFileInfo(link).isSymLink()); // removed by whoever found it
    QVERIFY(!QFileInfo::exists(link + QStringLiteral(".lock")));
    console.openPort(1);
    QCOMPARE(boxes.count(), 1);
    QVERIFY(!console.shownOpen());
    stranger.write("typed in a terminal");
    QTest::qWait(50);
    QCOMPARE(received(console), QByteArray());

    // The next simulator takes COM1 over.
    QProcess next;
    next.start(program, {QStringLiteral("--port"), QStringLiteral("1")});
    QVERIFY(next.waitForStarted());
    QTRY_VERIFY(QFileInfo(link).isSymLink());
    console.click(IDC_OPEN);
    QCOMPARE(boxes.count(), 1);
    QVERIFY(console.shownOpen());
    console.click(IDC_READCHN);
    QTRY_COMPARE(received(console), QByteArray("+CHN:11\r\nOK\r\n"));
    next.terminate();
    QVERIFY(next.waitForFinished(5000));
}

void SimProcessTest::badArgumentsAreRefused_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("said");
    QTest::newRow("a port that is no number") << QStringList{QStringLiteral("--port"), QStringLiteral("abc")}
                                              << QStringLiteral("--port takes a number from 1 to 16, not \"abc\"");
    QTest::newRow("a number and more") << QStringList{QStringLiteral("--port"), QStringLiteral("1x")}
                                       << QStringLiteral("not \"1x\"");
    QTest::newRow("a port out of range") << QStringList{QStringLiteral("--port"), QStringLiteral("17")}
                                         << QStringLiteral("not \"17\"");
    QTest::newRow("telemetry that is no number") << QStringList{QStringLiteral("--telemetry"), QStringLiteral("abc")}
                                                 << QStringLiteral("--telemetry takes a number of milliseconds");
    QTest::newRow("--times without --replay")
        << QStringList{QStringLiteral("--times")} << QStringLiteral("--times and --baud go with --replay FILE");
    QTest::newRow("a rate that is no number") << QStringList{QStringLiteral("--replay"), QStringLiteral("/dev/null"),
                                                             QStringLiteral("--baud"), QStringLiteral("fast")}
                                              << QStringLiteral("--baud takes a rate from 50 to 4000000, not \"fast\"");
    QTest::newRow("a rate with times") << QStringList{
        QStringLiteral("--replay"), QStringLiteral("/dev/null"), QStringLiteral("--times"), QStringLiteral("--baud"),
        QStringLiteral("9600")} << QStringLiteral("--times plays at the recorded times");
    QTest::newRow("an unknown option") << QStringList{QStringLiteral("--bogus")} << QStringLiteral("bogus");
    QTest::newRow("a stray argument") << QStringList{QStringLiteral("COM3")}
                                      << QStringLiteral("unexpected argument \"COM3\"");
}

void SimProcessTest::badArgumentsAreRefused()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, said);
    const Run run = runSimulator(arguments);
    QCOMPARE(run.status, 2);
    QVERIFY2(!run.error.contains(u'\n') && run.error.startsWith(QStringLiteral("kelvaro-sim: ")),
             qPrintable(run.error));
    QVERIFY2(run.error.contains(said), qPrintable(run.error));
}

void SimProcessTest::aLogThatCannotBeWrittenIsSaid()
{
    const Run missing = runSimulator({QStringLiteral("--log"), QStringLiteral("/nonexistent/folder/sim.log")});
    QCOMPARE(missing.status, 1);
    QVERIFY2(missing.error.contains(QString::fromLocal8Bit(std::strerror(ENOENT))), qPrintable(missing.error));
    // So is a capture to play that is not there.
    const Run noCapture = runSimulator({QStringLiteral("--replay"), QStringLiteral("/nonexistent/capture.log")});
    QCOMPARE(noCapture.status, 1);
    QVERIFY2(noCapture.error.contains(QStringLiteral("cannot read the capture /nonexistent/capture.log")),
             qPrintable(noCapture.error));

    // A disk that fills: said once, and the answers go on.
    QString said;
    answersWhileLogging(QStringLiteral("/dev/full"), 3, &said);
    QCOMPARE(said.count(QStringLiteral("cannot write the log /dev/full further")), 1);
    QVERIFY2(said.contains(QString::fromLocal8Bit(std::strerror(ENOSPC))), qPrintable(said));
}

// A link the user made stays theirs, whether its adapter is plugged in or not:
// asked for that number, the simulator refuses; asked for none, it takes the next.
void SimProcessTest::aUsersOwnLinkIsKept()
{
    const QString folder = serial::portLinkFolder();
    QDir().mkpath(folder);
    const QString link = folder + QStringLiteral("/COM1");
    QVERIFY(QFile::link(QStringLiteral("/dev/ttyUSB9-unplugged"), link));

    const Run refused = runSimulator({QStringLiteral("--port"), QStringLiteral("1")});
    QCOMPARE(refused.status, 1);
    QVERIFY2(refused.error.contains(QStringLiteral("COM1 is taken by a link of your own")), qPrintable(refused.error));
    QCOMPARE(QFileInfo(link).symLinkTarget(), QStringLiteral("/dev/ttyUSB9-unplugged"));

    sim::Simulator simulator(sim::Options{});
    QString error;
    QVERIFY2(simulator.start(&error), qPrintable(error));
    QVERIFY(simulator.portNumber() != 1);
    QCOMPARE(QFileInfo(link).symLinkTarget(), QStringLiteral("/dev/ttyUSB9-unplugged"));

    // Asked of the link itself, the publisher refuses too.
    serial::PublishedLink other;
    QVERIFY(!other.publish(link, simulator.devicePath(), &error));
    QVERIFY2(error.contains(QStringLiteral("a link of your own")), qPrintable(error));
    QCOMPARE(QFileInfo(link).symLinkTarget(), QStringLiteral("/dev/ttyUSB9-unplugged"));
    QVERIFY(!QFileInfo::exists(serial::companionOf(link)));
}

// On a disk that fills, every line of the log is whole (one JSON object each),
// and the system's reason is said.
void SimProcessTest::aFullDiskCutsNoLogLine()
{
    const testing::SmallDisk disk;
    if (!disk.mounted())
        QSKIP("no small file system can be mounted here");
    const QString logFile = disk.filePath(QStringLiteral("sim.log"));

    // Lines of about 170 bytes: the file system's one page fills within 25.
    QString said;
    answersWhileLogging(logFile, 40, &said);
    QCOMPARE(said.count(QStringLiteral("cannot write the log")), 1);
    QVERIFY2(said.contains(QString::fromLocal8Bit(std::strerror(ENOSPC))), qPrintable(said));

    QFile log(logFile);
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QByteArray content = log.readAll();
    QVERIFY(content.endsWith('\n'));
    const QList<QByteArray> lines = content.trimmed().split('\n');
    QVERIFY(lines.size() >= 5 && lines.size() < 40);
    for (const QByteArray &line : lines)
        QVERIFY2(QJsonDocument::fromJson(line).isObject(), line.constData());
}

// Where Qt finds no usable runtime folder (here its fallback is a file), the
// simulator says so and makes no folder at the root of the filesystem.
void SimProcessTest::noRuntimeFolderIsSaid()
{
    QTemporaryDir temp;
    QFile blocker(
        temp.filePath(QStringLiteral("runtime-%1").arg(qEnvironmentVariable("USER", QStringLiteral("root")))));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const bool rootFolderBefore = QFileInfo::exists(QStringLiteral("/kelvaro"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    environment.insert(QStringLiteral("TMPDIR"), temp.path());
    const Run run = runSimulator({QStringLiteral("--port"), QStringLiteral("5")}, environment);
    QCOMPARE(run.status, 1);
    QVERIFY2(run.error.contains(QStringLiteral("no usable runtime folder")), qPrintable(run.error));
    QCOMPARE(QFileInfo::exists(QStringLiteral("/kelvaro")), rootFolderBefore);
}

// A simulator that stops leaves its number empty, saying which device it had;
// the other numbers keep their devices.
void SimProcessTest::numberOfAStoppedSimulatorSaysItsDeviceIsGone()
{
    QString error;
    auto simulator = std::make_unique<sim::Simulator>(publishedAsCom1());
    QVERIFY2(simulator->start(&error), qPrintable(error));
    const QString device = simulator->devicePath();
    Pty other;
    other.publishAs(2);
    ConsoleFixture console;
    MessageBoxes boxes;
    QComboBox *ports = console.selector(IDC_PORT);
    ports->showPopup();
    ports->hidePopup();
    QVERIFY(ports->itemData(0, Qt::ToolTipRole).toString().contains(device));

    simulator.reset();
    ports->showPopup();
    ports->hidePopup();
    QCOMPARE(ports->itemData(0, Qt::ToolTipRole).toString(),
             QStringLiteral("COM1：没有设备（原来的 %1 已不存在）").arg(device));
    QVERIFY(ports->itemData(1, Qt::ToolTipRole).toString().contains(other.devicePath()));
    console.openPort(1);
    QCOMPARE(boxes.count(), 1);
    QVERIFY2(boxes.last().text.startsWith(QStringLiteral("COM1 对应的设备 %1 不存在").arg(device)),
             qPrintable(boxes.last().text));
    console.openPort(2);
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(testing::fields(console.dlg()).m_comm.deviceName(), QFileInfo(other.devicePath()).canonicalFilePath());
}

KELVARO_TEST_MAIN(SimProcessTest)
#include "tst_simprocess.moc"
