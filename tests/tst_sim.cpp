// The device simulator: the module's and the car's answers, and the simulator
// in-process on a real line with the real console in front of it, including
// what no module would like to hear.
#include "console/DrivePanel.h"
#include "console/PlotWindow.h"
#include "resources/resource.h"
#include "serial/PortDirectory.h"
#include "serial/PublishedLink.h"
#include "tests/support/ConsoleFixture.h"
#include "tests/support/LineTests.h"
#include "tests/support/MessageBoxes.h"
#include "tests/support/Pty.h"
#include "tests/support/SimulatedLine.h"
#include "tests/support/TestMain.h"
#include "tools/sim/CarModel.h"
#include "tools/sim/ModuleModel.h"
#include "tools/sim/Simulator.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineSeries>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <unistd.h>

using namespace testing;

namespace {

// Checks the simulator's two answer models on their own, then a whole simulator running in the
// test process with a real console opened on its line. The table tests feed commands to a fresh
// ModuleModel or CarModel and compare the answer. The others click and type in the console and
// look at both ends: the bytes it received and the simulator's own state. The simulator must be
// started before the console opens the port. Answers arrive while events run, so most results are
// awaited with the QTRY macros instead of being compared at once.
sim::Options publishedAsCom1()
{
    sim::Options options;
    // Must be the number the tests pass to openPort(); everything else keeps its default.
    options.port = 1;
    return options;
}

QByteArray received(ConsoleFixture &console)
{
    return console.received();
}

} // namespace

class SimTest : public testing::LineTests {
    Q_OBJECT

private slots:
    // A slot ending in _data fills the table for the slot it is named after, which then runs once
    // for each row.
    void moduleAnswers_data();
    void moduleAnswers();
    void carAnswers_data();
    void carAnswers();

    void consoleTalksToTheSimulator();
    void restartGoesSilentThenSaysSo();
    void wrongBaudRateGivesGarbageUntilReopened();
    void badInputIsAnsweredNotFatal();
    void theConsoleDrivesTheSimulatedCar();
    void thePlotDrawsTheWavesAndExportsWhatCame();
};

// A row's commands go to one module in turn and only the last answer is compared, so a setting is
// checked by reading it back.
void SimTest::moduleAnswers_data()
{
    QTest::addColumn<QList<QByteArray>>("commands");
    QTest::addColumn<QByteArray>("lastAnswer");
    QTest::newRow("read config") << QList<QByteArray>{"AT+GETCFG"}
                                 << QByteArray("+CFG:UART=0,115200,0;CHN=11;PANID=0x1000\r\nOK\r\n");
    QTest::newRow("read channel") << QList<QByteArray>{"AT+GETCHN"} << QByteArray("+CHN:11\r\nOK\r\n");
    QTest::newRow("read uart") << QList<QByteArray>{"AT+GETUART"} << QByteArray("+UART:0,115200,0\r\nOK\r\n");
    QTest::newRow("read pan id") << QList<QByteArray>{"AT+GETPANID"} << QByteArray("+PANID:0x1000\r\nOK\r\n");
    // The trailing space belongs to what the console sends and has to be accepted.
    QTest::newRow("set uart, as the console sends it")
        << QList<QByteArray>{"AT+SETUART 0 9600 1 ", "AT+GETUART"} << QByteArray("+UART:0,9600,1\r\nOK\r\n");
    QTest::newRow("set uart, bad baud") << QList<QByteArray>{
        "AT+SETUART 0 1234 0 "} << QByteArray("ERROR: UART channel 0-1, baud rate 9600-115200, flow control 0-1\r\n");
    QTest::newRow("set channel") << QList<QByteArray>{"AT+SETCHN 15", "AT+GETCHN"} << QByteArray("+CHN:15\r\nOK\r\n");
    QTest::newRow("set channel 17") << QList<QByteArray>{"AT+SETCHN 17"} << QByteArray("ERROR: channel 11-16\r\n");
    // The PAN ID goes in with lower-case digits and is read back in upper case: 0x2a2a becomes
    // 0x2A2A.
    QTest::newRow("set pan id") << QList<QByteArray>{"AT+SETPANID 0x2a2a", "AT+GETPANID"}
                                << QByteArray("+PANID:0x2A2A\r\nOK\r\n");
    QTest::newRow("pan id out of range") << QList<QByteArray>{"AT+SETPANID 0xFFFF"}
                                         << QByteArray("ERROR: PAN ID 0x0000-0x3FFE\r\n");
    // A known command with no value gets the range error, not the one for an unknown command.
    QTest::newRow("empty pan id") << QList<QByteArray>{"AT+SETPANID "} << QByteArray("ERROR: PAN ID 0x0000-0x3FFE\r\n");
    // Channel and PAN ID are moved off their defaults first; otherwise the row would pass even if
    // the reset did nothing.
    QTest::newRow("factory reset") << QList<QByteArray>{"AT+SETCHN 13", "AT+SETPANID 0x0001", "AT+RESET", "AT+GETCFG"}
                                   << QByteArray("+CFG:UART=0,115200,0;CHN=11;PANID=0x1000\r\nOK\r\n");
    QTest::newRow("unknown") << QList<QByteArray>{"AT+FLY"} << QByteArray("ERROR: unknown command\r\n");
    // The model expects a command without its line end: with CR LF still attached, even a known
    // command is unknown.
    QTest::newRow("with a line end") << QList<QByteArray>{"AT+GETCHN\r\n"} << QByteArray("ERROR: unknown command\r\n");
}

void SimTest::moduleAnswers()
{
    QFETCH(QList<QByteArray>, commands);
    QFETCH(QByteArray, lastAnswer);
    // New for each row, so rows can't affect each other, but shared by the row's commands, so that
    // a read sees what a set before it changed.
    sim::ModuleModel module;
    QByteArray answer;
    for (const QByteArray &command : commands)
        answer = module.handle(command).now;
    QCOMPARE(answer, lastAnswer);
}

// A row names one field of the JSON answer and its value as text. Refusals show as the field Car
// holding Error.
void SimTest::carAnswers_data()
{
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::newRow("forward") << QByteArray("{\"Car\":\"Forward\",\"Time\":\"1000\"}") << QStringLiteral("Motion")
                             << QStringLiteral("Forward");
    QTest::newRow("brake") << QByteArray("{\"Car\":\"Brake\",\"Time\":\"5\"}") << QStringLiteral("Motion")
                           << QStringLiteral("Brake");
    // The first number of Value is the left wheel, so [200,180] gives Left 200.
    QTest::newRow("set speed") << QByteArray("{\"Car\":\"SetSpeed\",\"Value\":[200,180]}") << QStringLiteral("Left")
                               << QStringLiteral("200");
    QTest::newRow("speed out of range") << QByteArray("{\"Car\":\"SetSpeed\",\"Value\":[300,-5]}")
                                        << QStringLiteral("Car") << QStringLiteral("Error");
    QTest::newRow("empty speeds") << QByteArray("{\"Car\":\"SetSpeed\",\"Value\":[,]}") << QStringLiteral("Car")
                                  << QStringLiteral("Error");
    // The extra quote ends the string early, so this is not valid JSON. The next row has the same
    // time in valid JSON and is refused for the time itself.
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
    // With the final CR LF taken off, a line feed still left would make a reader of lines see two
    // answers.
    QVERIFY(!answer.chopped(2).contains('\n'));
    // An answer that is not JSON gives an empty object, so the comparison below fails on an empty
    // value.
    const QJsonObject object = QJsonDocument::fromJson(answer).object();
    // Going through QVariant lets the number 200 and the string Forward be compared with the same
    // text column.
    QCOMPARE(object.value(field).toVariant().toString(), value);
}

void SimTest::consoleTalksToTheSimulator()
{
    sim::Simulator simulator(publishedAsCom1());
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
    // Looks at the module's own setting, which proves the command arrived and was obeyed, whatever
    // the console shows.
    QTRY_COMPARE(simulator.module().settings().panId, QByteArray("0x2A2A"));
    // An index, not a channel: the list starts at channel 11, so entry 5 is 11 + 5 = 16.
    console.choose(IDC_CHANNEL, 5);
    console.click(IDC_SETCHN);
    QTRY_COMPARE(simulator.module().settings().channel, 16);

    console.type(console.lineEdit(IDC_DURATION), QStringLiteral("2000"));
    console.click(IDC_FORWARD);
    QTRY_COMPARE(simulator.car().state().motion, QStringLiteral("Forward"));
    // Only the end is compared, since the earlier answers are still held. TimeLeft is the full
    // 2000, so this has to be the status given as the move began.
    QTRY_VERIFY(received(console).endsWith("\"Motion\":\"Forward\",\"Right\":250,\"TimeLeft\":2000}\r\n"));
}

void SimTest::restartGoesSilentThenSaysSo()
{
    sim::Simulator simulator(publishedAsCom1());
    QString error;
    QVERIFY2(simulator.start(&error), qPrintable(error));
    ConsoleFixture console;
    console.openPort(1);
    console.click(IDC_RESTART);
    QTRY_COMPARE(received(console), QByteArray("OK\r\n"));
    console.click(IDC_READCHN); // heard by no one
    // Gives a wrong answer time to arrive; compared at once, the bytes would be unchanged in any
    // case.
    QTest::qWait(100);
    QCOMPARE(received(console), QByteArray("OK\r\n"));
    // The ready line follows the OK directly, so the channel read sent during the silence was
    // dropped, not kept for later.
    QTRY_COMPARE_WITH_TIMEOUT(received(console), QByteArray("OK\r\nZigBee module ready\r\n"), 2000);
    console.click(IDC_READCHN);
    QTRY_VERIFY(received(console).endsWith("+CHN:11\r\nOK\r\n"));
}

void SimTest::wrongBaudRateGivesGarbageUntilReopened()
{
    sim::Simulator simulator(publishedAsCom1());
    QString error;
    QVERIFY2(simulator.start(&error), qPrintable(error));
    ConsoleFixture console;
    console.openPort(1);
    console.choose(IDC_MODULEBAUD, 0); // 9600
    console.click(IDC_SETUART);
    // The OK is still readable: the answer to the change comes at the old rate, and only what
    // follows is garbled.
    QTRY_COMPARE(received(console), QByteArray("OK\r\n"));
    QCOMPARE(simulator.module().settings().baudRate, 9600);

    // Drops the readable OK, whose bytes are below 0x80 and would fail the loop below.
    console.click(IDC_CLEAR);
    console.click(IDC_READUART);
    // The loop would pass on an empty buffer, so at least one byte has to come first.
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
    sim::Simulator simulator(publishedAsCom1());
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
    // Far beyond the 4096-byte limit, yet the exact comparison below allows just one error for the
    // whole text, not one for each piece.
    console.paste(console.sendBox(), QString(100000, QLatin1Char('A')));
    console.click(IDC_SEND);
    QTRY_COMPARE_WITH_TIMEOUT(received(console), QByteArray("ERROR: command too long (more than 4096 bytes)\r\n"),
                              10000);

    // A fixed seed, so every run sends the same noise.
    QRandomGenerator random(5);
    QString noise;
    // bounded() gives 0 to 0xD7FE, so the characters run from 1 to 0xD7FF. That leaves out the
    // null character and the surrogates from 0xD800 on, which are no characters by themselves.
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

void SimTest::theConsoleDrivesTheSimulatedCar()
{
    SimulatedLine rig;
    QVERIFY2(rig.started, qPrintable(rig.error));
    sim::Simulator &simulator = rig.simulator;
    ConsoleFixture &console = rig.console;
    console.chooseFromWindowMenu(QStringLiteral("遥控"));
    console::DrivePanel &panel = console.dlg().drivePanel();
    QVERIFY(QTest::qWaitForWindowActive(&panel));

    // Held: the car moves on past a move's time; let go: it stops at once.
    QSignalSpy moves(&simulator, &sim::Simulator::handled);
    // Press without release: the key counts as held until keyRelease below.
    QTest::keyPress(&panel, Qt::Key_Up);
    QTRY_COMPARE(simulator.car().state().motion, QStringLiteral("Forward"));
    QTRY_VERIFY(moves.count() >= 5); // more than a move's time of moves
    QCOMPARE(simulator.car().state().motion, QStringLiteral("Forward"));
    QTest::keyRelease(&panel, Qt::Key_Up);
    QTRY_VERIFY(moves.constLast().at(0).toByteArray().contains("\"Brake\""));
    // Not compared with Brake, because the brake's own time may already have run out.
    QVERIFY(simulator.car().state().motion != QStringLiteral("Forward"));
    // The dashboard reads the car's answers.
    QTRY_VERIFY(panel.health().roundTripMs.has_value());
    // The brake's status, or (a slow machine) its time already run out.
    QTRY_VERIFY(panel.dashboard()->text().contains(QStringLiteral("刹车"))
                || panel.dashboard()->text().contains(QStringLiteral("停止")));
    QCOMPARE(panel.health().lost, 0);

    // The link cut under a held key: the car stops by itself within a move's
    // time, and the panel says the link is quiet.
    QTest::keyPress(&panel, Qt::Key_Left);
    QTRY_COMPARE(simulator.car().state().motion, QStringLiteral("Left"));
    simulator.setCut(true);
    QTRY_COMPARE(simulator.car().state().motion, QStringLiteral("Stopped"));
    QVERIFY(panel.control().driving()); // the console still drives: the car stopped of itself
    QTRY_VERIFY_WITH_TIMEOUT(panel.health().quiet, 3000);
    QTRY_VERIFY(panel.dashboard()->text().contains(QStringLiteral("链路无应答")));
    QTest::keyRelease(&panel, Qt::Key_Left);
    simulator.setCut(false);

    // The sliders set the car's wheels; the last value always arrives.
    panel.leftSlider()->setValue(90);
    // Set straight after 90, which may be passed over; 80 is the value that has to arrive.
    panel.leftSlider()->setValue(80);
    QTRY_COMPARE(simulator.car().state().leftSpeed, 80);
    // Only the left slider was moved, but the right wheel follows it to 80.
    QCOMPARE(simulator.car().state().rightSpeed, 80);
    QTRY_VERIFY(!panel.health().quiet);
}

void SimTest::thePlotDrawsTheWavesAndExportsWhatCame()
{
    sim::Options options;
    options.waves = 3;
    options.wavesPerSecond = 200;
    options.telemetryMs = 100;
    SimulatedLine rig(options);
    QVERIFY2(rig.started, qPrintable(rig.error));
    ConsoleFixture &console = rig.console;
    console.chooseFromWindowMenu(QStringLiteral("波形图"));
    console::PlotWindow &plot = console.dlg().plotWindow();
    QVERIFY(QTest::qWaitForWindowExposed(&plot));
    // The waves and the car's status, found with no setup.
    QTRY_VERIFY(plot.store().series().contains(QStringLiteral("w3"))
                && plot.store().series().contains(QStringLiteral("TimeLeft")));
    // At 200 values a second this takes about one second.
    QTRY_VERIFY(plot.store().pointsOf(plot.store().series().indexOf(QStringLiteral("w1"))) >= 200);
    // Car and Motion hold words, not numbers, so they are kept as labels and not as curves.
    QCOMPARE(plot.store().labelKeys(), QStringList({QStringLiteral("Car"), QStringLiteral("Motion")}));
    QTRY_VERIFY(plot.framesDrawn() > 3);
    QVERIFY(!plot.shownCurves().constFirst().isEmpty());
    // Also keeps the export and the held bytes from growing apart while they are compared.
    console.click(IDC_CLOSE); // nothing more comes

    // The CSV holds every wave value that came, in order.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("plot.csv"));
    QVERIFY(plot.exportCsv(path));
    QFile csv(path);
    QVERIFY(csv.open(QIODevice::ReadOnly));
    const QList<QByteArray> header = csv.readLine().trimmed().split(',');
    QList<QList<double>> exported(3);
    while (!csv.atEnd()) {
        const QList<QByteArray> row = csv.readLine().trimmed().split(',');
        for (int w = 0; w < 3; ++w) {
            // Columns are found by name, not position. A missing column gives index -1, for which
            // value() returns an empty cell, and the size check below then fails.
            const QByteArray cell = row.value(header.indexOf("w" + QByteArray::number(w + 1)));
            // A row may lack a value for this wave. An empty cell would convert to 0 and put a
            // false point in the list.
            if (!cell.isEmpty())
                exported[w].append(cell.toDouble());
        }
    }
    QList<QList<double>> came(3);
    for (const QByteArray &line : console.heldBytes().split('\n')) {
        // Skips the car's status lines, which come in between the waves.
        if (!line.startsWith("w1:"))
            continue;
        const QList<QByteArray> pairs = line.trimmed().split(',');
        for (int w = 0; w < 3; ++w)
            came[w].append(pairs[w].mid(pairs[w].indexOf(':') + 1).toDouble());
    }
    // The plot opened after the first lines came, and a last line may still
    // lack its end: what it holds is what came, from where it opened.
    for (int w = 0; w < 3; ++w) {
        if (!console.heldBytes().endsWith('\n'))
            came[w].removeLast();
        // Without a lower bound, an empty export would match an empty tail and pass.
        QVERIFY(exported[w].size() >= 200);
        QVERIFY(exported[w].size() <= came[w].size());
        // Lines up the two lists at their ends: with 260 values come and 240 exported, the first
        // 20 are skipped.
        const QList<double> tail = came[w].mid(came[w].size() - exported[w].size());
        // The tolerance is relative for large values and fixed below 1: 0.0005 for 500, but
        // 0.000001 for 0.2, so values near zero don't need an exact match.
        for (qsizetype i = 0; i < tail.size(); ++i)
            QVERIFY(std::abs(exported[w][i] - tail[i]) <= 1e-6 * std::max(1.0, std::abs(tail[i])));
    }
}

KELVARO_TEST_MAIN(SimTest)
#include "tst_sim.moc"
