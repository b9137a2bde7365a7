// The device simulator: the module's and the car's answers, and the simulator
// in-process on a real line with the real console in front of it, including
// what no module would like to hear.
#include "resources/resource.h"
#include "serial/PortDirectory.h"
#include "serial/PublishedLink.h"
#include "tests/support/ConsoleFixture.h"
#include "tests/support/MessageBoxes.h"
#include "tests/support/Pty.h"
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
#include <QScopeGuard>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <unistd.h>

using namespace testing;

namespace {

QByteArray received(ConsoleFixture &console)
{
    return console.received();
}

} // namespace

class SimTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void moduleAnswers_data();
    void moduleAnswers();
    void carAnswers_data();
    void carAnswers();

    void consoleTalksToTheSimulator();
    void restartGoesSilentThenSaysSo();
    void wrongBaudRateGivesGarbageUntilReopened();
    void badInputIsAnsweredNotFatal();
    void linkGoesWithTheSimulator();
    void killedSimulatorsLinkIsNeverOpened();
    void badArgumentsAreRefused_data();
    void badArgumentsAreRefused();
    void aLogThatCannotBeWrittenIsSaid();
    void noRuntimeFolderIsSaid();
    void aUsersOwnLinkIsKept();
    void aFullDiskCutsNoLogLine();
    void numberOfAStoppedSimulatorSaysItsDeviceIsGone();
};

void SimTest::cleanup()
{
    Pty::removeAllLinks();
}

void SimTest::moduleAnswers_data()
{
    QTest::addColumn<QList<QByteArray>>("commands");
    QTest::addColumn<QByteArray>("lastAnswer");
    QTest::newRow("read config") << QList<QByteArray>{"AT+GETCFG"}
                                 << QByteArray("+CFG:UART=0,115200,0;CHN=11;PANID=0x1000\r\nOK\r\n");
    QTest::newRow("read channel") << QList<QByteArray>{"AT+GETCHN"} << QByteArray("+CHN:11\r\nOK\r\n");
    QTest::newRow("read uart") << QList<QByteArray>{"AT+GETUART"} << QByteArray("+UART:0,115200,0\r\nOK\r\n");
    QTest::newRow("read pan id") << QList<QByteArray>{"AT+GETPANID"} << QByteArray("+PANID:0x1000\r\nOK\r\n");
    QTest::newRow("set uart, as the console sends it")
        << QList<QByteArray>{"AT+SETUART 0 9600 1 ", "AT+GETUART"} << QByteArray("+UART:0,9600,1\r\nOK\r\n");
    QTest::newRow("set uart, bad baud") << QList<QByteArray>{
        "AT+SETUART 0 1234 0 "} << QByteArray("ERROR: UART channel 0-1, baud rate 9600-115200, flow control 0-1\r\n");
    QTest::newRow("set channel") << QList<QByteArray>{"AT+SETCHN 15", "AT+GETCHN"} << QByteArray("+CHN:15\r\nOK\r\n");
    QTest::newRow("set channel 17") << QList<QByteArray>{"AT+SETCHN 17"} << QByteArray("ERROR: channel 11-16\r\n");
    QTest::newRow("set pan id") << QList<QByteArray>{"AT+SETPANID 0x2a2a", "AT+GETPANID"}
                                << QByteArray("+PANID:0x2A2A\r\nOK\r\n");
    QTest::newRow("pan id out of range") << QList<QByteArray>{"AT+SETPANID 0xFFFF"}
                                         << QByteArray("ERROR: PAN ID 0x0000-0x3FFE\r\n");
    QTest::newRow("empty pan id") << QList<QByteArray>{"AT+SETPANID "} << QByteArray("ERROR: PAN ID 0x0000-0x3FFE\r\n");
    QTest::newRow("factory reset") << QList<QByteArray>{"AT+SETCHN 13", "AT+SETPANID 0x0001", "AT+RESET", "AT+GETCFG"}
                                   << QByteArray("+CFG:UART=0,115200,0;CHN=11;PANID=0x1000\r\nOK\r\n");
    QTest::newRow("unknown") << QList<QByteArray>{"AT+FLY"} << QByteArray("ERROR: unknown command\r\n");
    QTest::newRow("with a line end") << QList<QByteArray>{"AT+GETCHN\r\n"} << QByteArray("ERROR: unknown command\r\n");
}

void SimTest::moduleAnswers()
{
    QFETCH(QList<QByteArray>, commands);
    QFETCH(QByteArray, lastAnswer);
    sim::ModuleModel module;
    QByteArray answer;
    for (const QByteArray &command : commands)
        answer = module.handle(command).now;
    QCOMPARE(answer, lastAnswer);
}

void SimTest::carAnswers_data()
{
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::newRow("forward") << QByteArray("{\"Car\":\"Forward\",\"Time\":\"1000\"}") << QStringLiteral("Motion")
                             << QStringLiteral("Forward");
    QTest::newRow("brake") << QByteArray("{\"Car\":\"Brake\",\"Time\":\"5\"}") << QStringLiteral("Motion")
                           << QStringLiteral("Brake");
    QTest::newRow("set speed") << QByteArray("{\"Car\":\"SetSpeed\",\"Value\":[200,180]}") << QStringLiteral("Left")
                               << QStringLiteral("200");
    QTest::newRow("speed out of range") << QByteArray("{\"Car\":\"SetSpeed\",\"Value\":[300,-5]}")
                                        << QStringLiteral("Car") << QStringLiteral("Error");
    QTest::newRow("empty speeds") << QByteArray("{\"Car\":\"SetSpeed\",\"Value\":[,]}") << QStringLiteral("Car")
                                  << QStringLiteral("Error");
    QTest::newRow("a quote in the time") << QByteArray("{\"Car\":\"Left\",\"Time\":\"\"1.5 s\"}")
                                         << QStringLiteral("Car") << QStringLiteral("Error");
    QTest::newRow("time not a number") << QByteArray("{\"Car\":\"Left\",\"Time\":\"1.5 s\"}") << QStringLiteral("Car")
                                       << QStringLiteral("Error");
    QTest::newRow("unknown word") << QByteArray("{\"Car\":\"Fly\",\"Time\":\"1\"}") << QStringLiteral("Car")
                                  << QStringLiteral("Error");
}

void SimTest::carAnswers()
{
    QFETCH(QByteArray, command);
    QFETCH(QString, field);
    QFETCH(QString, value);
    sim::CarModel car;
    const QByteArray answer = car.handle(command, 0);
    QVERIFY(answer.endsWith("\r\n"));
    QVERIFY(!answer.chopped(2).contains('\n'));
    const QJsonObject object = QJsonDocument::fromJson(answer).object();
    QCOMPARE(object.value(field).toVariant().toString(), value);
}

void SimTest::consoleTalksToTheSimulator()
{
    sim::Simulator simulator({1, 0, {}});
    QString error;
    QVERIFY2(simulator.start(&error), qPrintable(error));
    ConsoleFixture console;
    console.openPort(1);
    QVERIFY(console.shownOpen());

    console.click(IDC_READCFG);
    QTRY_COMPARE(received(console), QByteArray("+CFG:UART=0,115200,0;CHN=11;PANID=0x1000\r\nOK\r\n"));
    QTRY_VERIFY(console.receiveView()->text().endsWith(QStringLiteral("OK\r\n")));

    console.type(console.lineEdit(IDC_PANID), QStringLiteral("0x2A2A"));
    console.click(IDC_SETPANID);
    QTRY_COMPARE(simulator.module().settings().panId, QByteArray("0x2A2A"));
    console.choose(IDC_CHANNEL, 5);
    console.click(IDC_SETCHN);
    QTRY_COMPARE(simulator.module().settings().channel, 16);

    console.type(console.lineEdit(IDC_DURATION), QStringLiteral("2000"));
    console.click(IDC_FORWARD);
    QTRY_COMPARE(simulator.car().state().motion, QStringLiteral("Forward"));
    QTRY_VERIFY(received(console).endsWith("\"Motion\":\"Forward\",\"Right\":250,\"TimeLeft\":2000}\r\n"));
}

void SimTest::restartGoesSilentThenSaysSo()
{
    sim::Simulator simulator({1, 0, {}});
    QString error;
    QVERIFY2(simulator.start(&error), qPrintable(error));
    ConsoleFixture console;
    console.openPort(1);
    console.click(IDC_RESTART);
    QTRY_COMPARE(received(console), QByteArray("OK\r\n"));
    console.click(IDC_READCHN); // heard by no one
    QTest::qWait(100);
    QCOMPARE(received(console), QByteArray("OK\r\n"));
    QTRY_COMPARE_WITH_TIMEOUT(received(console), QByteArray("OK\r\nZigBee module ready\r\n"), 2000);
    console.click(IDC_READCHN);
    QTRY_VERIFY(received(console).endsWith("+CHN:11\r\nOK\r\n"));
}

void SimTest::wrongBaudRateGivesGarbageUntilReopened()
{
    sim::Simulator simulator({1, 0, {}});
    QString error;
    QVERIFY2(simulator.start(&error), qPrintable(error));
    ConsoleFixture console;
    console.openPort(1);
    console.choose(IDC_MODULEBAUD, 0); // 9600
    console.click(IDC_SETUART);
    QTRY_COMPARE(received(console), QByteArray("OK\r\n"));
    QCOMPARE(simulator.module().settings().baudRate, 9600);

    console.click(IDC_CLEAR);
    console.click(IDC_READUART);
    QTRY_VERIFY(!received(console).isEmpty());
    for (const char byte : received(console))
        QVERIFY(static_cast<unsigned char>(byte) >= 0x80); // garbage, not an answer

    console.click(IDC_CLOSE);
    console.choose(IDC_BAUD, 0); // reopen the PC port at 9600
    console.click(IDC_OPEN);
    console.click(IDC_CLEAR);
    console.click(IDC_READUART);
    QTRY_COMPARE(received(console), QByteArray("+UART:0,9600,0\r\nOK\r\n"));
}

void SimTest::badInputIsAnsweredNotFatal()
{
    sim::Simulator simulator({1, 0, {}});
    QString error;
    QVERIFY2(simulator.start(&error), qPrintable(error));
    ConsoleFixture console;
    console.openPort(1);

    console.paste(console.sendBox(), QStringLiteral("hello"));
    console.click(IDC_SEND);
    QTRY_COMPARE(received(console),
                 QByteArray("ERROR: not understood: neither an AT command nor a JSON car command\r\n"));

    console.click(IDC_CLEAR);
    console.paste(console.sendBox(), QStringLiteral("AT+GET"));
    console.click(IDC_SEND); // half a command
    QTRY_COMPARE(received(console), QByteArray("ERROR: unknown command\r\n"));

    console.click(IDC_CLEAR);
    console.paste(console.sendBox(), QString(100000, QLatin1Char('A')));
    console.click(IDC_SEND);
    QTRY_COMPARE_WITH_TIMEOUT(received(console), QByteArray("ERROR: command too long (more than 4096 bytes)\r\n"),
                              10000);

    QRandomGenerator random(5);
    QString noise;
    for (int i = 0; i < 2000; ++i)
        noise += QChar(static_cast<char16_t>(1 + random.bounded(0xD7FF)));
    console.click(IDC_CLEAR);
    console.paste(console.sendBox(), noise);
    console.click(IDC_SEND);
    QTRY_VERIFY(received(console).startsWith("ERROR: "));

    // The console goes and comes back; the simulator is still there.
    console.click(IDC_CLOSE);
    console.click(IDC_OPEN);
    console.click(IDC_CLEAR);
    console.click(IDC_READCHN);
    QTRY_COMPARE(received(console), QByteArray("+CHN:11\r\nOK\r\n"));
}

void SimTest::linkGoesWithTheSimulator()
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
void SimTest::killedSimulatorsLinkIsNeverOpened()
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

void SimTest::badArgumentsAreRefused_data()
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
    QTest::newRow("an unknown option") << QStringList{QStringLiteral("--bogus")} << QStringLiteral("bogus");
    QTest::newRow("a stray argument") << QStringList{QStringLiteral("COM3")}
                                      << QStringLiteral("unexpected argument \"COM3\"");
}

void SimTest::badArgumentsAreRefused()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, said);
    const Run run = runSimulator(arguments);
    QCOMPARE(run.status, 2);
    QVERIFY2(!run.error.contains(u'\n') && run.error.startsWith(QStringLiteral("kelvaro-sim: ")),
             qPrintable(run.error));
    QVERIFY2(run.error.contains(said), qPrintable(run.error));
}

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

void SimTest::aLogThatCannotBeWrittenIsSaid()
{
    const Run missing = runSimulator({QStringLiteral("--log"), QStringLiteral("/nonexistent/folder/sim.log")});
    QCOMPARE(missing.status, 1);
    QVERIFY2(missing.error.contains(QString::fromLocal8Bit(std::strerror(ENOENT))), qPrintable(missing.error));

    // A disk that fills: said once, and the answers go on.
    QString said;
    answersWhileLogging(QStringLiteral("/dev/full"), 3, &said);
    QCOMPARE(said.count(QStringLiteral("cannot write the log /dev/full further")), 1);
    QVERIFY2(said.contains(QString::fromLocal8Bit(std::strerror(ENOSPC))), qPrintable(said));
}

// A link the user made stays theirs, whether its adapter is plugged in or not:
// asked for that number, the simulator refuses; asked for none, it takes the next.
void SimTest::aUsersOwnLinkIsKept()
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
void SimTest::aFullDiskCutsNoLogLine()
{
    QTemporaryDir mountPoint;
    const QByteArray where = QFile::encodeName(mountPoint.path());
    if (::getuid() != 0 || QProcess::execute(QStringLiteral("mount"),
                                             {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                              QStringLiteral("size=4k"), QStringLiteral("tmpfs"), mountPoint.path()})
            != 0)
        QSKIP("no small file system can be mounted here");
    const auto unmount = qScopeGuard([&] { QProcess::execute(QStringLiteral("umount"), {mountPoint.path()}); });
    const QString logFile = mountPoint.filePath(QStringLiteral("sim.log"));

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
void SimTest::noRuntimeFolderIsSaid()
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
void SimTest::numberOfAStoppedSimulatorSaysItsDeviceIsGone()
{
    QString error;
    auto simulator = std::make_unique<sim::Simulator>(sim::Options{1, 0, {}});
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
    QCOMPARE(console.dlg().m_comm.deviceName(), QFileInfo(other.devicePath()).canonicalFilePath());
}

KELVARO_TEST_MAIN(SimTest)
#include "tst_sim.moc"
