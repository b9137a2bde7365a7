// The module and car commands: the exact bytes of every command text, and the
// fifteen buttons of the real window putting exactly those bytes on a line.
#include "commands/CarCommands.h"
#include "commands/ModuleCommands.h"
#include "resources/resource.h"
#include "serial/PortMessages.h"
#include "tests/support/ConsoleFixture.h"
#include "tests/support/DialogFields.h"
#include "tests/support/LineTests.h"
#include "tests/support/MessageBoxes.h"
#include "tests/support/Pty.h"
#include "tests/support/TestMain.h"

using namespace testing;
using commands::Motion;

// Tests the commands at two levels: first the text functions alone, then the buttons of a real
// window with a line attached. Most window tests open their own line and console, so none depends
// on what another typed.
class CommandsTest : public testing::LineTests {
    Q_OBJECT

private slots:

    // Slots whose names end in _data are not tests: QtTest calls each one to fill the table for
    // the test of the same name.
    void commandTextsAreExact_data();
    void commandTextsAreExact();

    void eachButtonWritesItsCommand_data();
    void eachButtonWritesItsCommand();
    void setCommandsSendWhatWasJustTyped();
    void everyItemOfTheModuleListsReachesTheLine();
    void commandsThatDoNotPullKeepTypedBoxes();
    void closedPortRefusesEachButton_data();
    void closedPortRefusesEachButton();
};

// The commands are built here in the table, and the test only compares. Values are passed on as
// given, so the rows include ones a module or car would hardly accept.
void CommandsTest::commandTextsAreExact_data()
{
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("read config") << commands::readConfig() << QByteArray("AT+GETCFG");
    QTest::newRow("read channel") << commands::readChannel() << QByteArray("AT+GETCHN");
    QTest::newRow("read uart") << commands::readUart() << QByteArray("AT+GETUART");
    QTest::newRow("read pan id") << commands::readPanId() << QByteArray("AT+GETPANID");
    QTest::newRow("factory reset") << commands::factoryReset() << QByteArray("AT+RESET");
    QTest::newRow("restart") << commands::restartModule() << QByteArray("AT+RESTART");

    // The text ends with a space after the last number. It is part of the exact bytes, and the
    // device tests below expect it too.
    QTest::newRow("set uart initial") << commands::setUart(0, 115200, 0) << QByteArray("AT+SETUART 0 115200 0 ");
    QTest::newRow("set uart slowest") << commands::setUart(1, 9600, 1) << QByteArray("AT+SETUART 1 9600 1 ");
    QTest::newRow("set channel first") << commands::setChannel(11) << QByteArray("AT+SETCHN 11");
    QTest::newRow("set channel last") << commands::setChannel(16) << QByteArray("AT+SETCHN 16");
    QTest::newRow("pan id initial") << commands::setPanId("0x1000") << QByteArray("AT+SETPANID 0x1000");
    QTest::newRow("pan id out of range") << commands::setPanId("0xFFFF") << QByteArray("AT+SETPANID 0xFFFF");
    // An empty id still leaves the space after the command word. The text function does not refuse
    // it.
    QTest::newRow("pan id empty") << commands::setPanId("") << QByteArray("AT+SETPANID ");
    // Spaces are not trimmed: one belongs to the command and one to the value, which makes two
    // before the 12 and one after it.
    QTest::newRow("pan id spaces") << commands::setPanId(" 12 ") << QByteArray("AT+SETPANID  12 ");
    // The three bytes are one character in UTF-8 and pass through unchanged, because the function
    // works on bytes and does no conversion.
    QTest::newRow("pan id non-ascii") << commands::setPanId("\xe7\xbd\x91") << QByteArray("AT+SETPANID \xe7\xbd\x91");

    // The five motions repeat the same five durations: a number, nothing, text with a space, a
    // quote and a backslash. Each row is named by the text it expects, so a failure shows it
    // directly.
    QTest::newRow("{\"Car\":\"Forward\",\"Time\":\"1000\"}")
        << commands::motion(Motion::Forward, "1000") << QByteArray("{\"Car\":\"Forward\",\"Time\":\"1000\"}");
    QTest::newRow("{\"Car\":\"Forward\",\"Time\":\"\"}")
        << commands::motion(Motion::Forward, "") << QByteArray("{\"Car\":\"Forward\",\"Time\":\"\"}");
    QTest::newRow("{\"Car\":\"Forward\",\"Time\":\"1.5 s\"}")
        << commands::motion(Motion::Forward, "1.5 s") << QByteArray("{\"Car\":\"Forward\",\"Time\":\"1.5 s\"}");
    // The duration is put between the quotes as it was typed, with no escaping, so a single quote
    // gives three in a row.
    QTest::newRow("{\"Car\":\"Forward\",\"Time\":\"\"\"}")
        << commands::motion(Motion::Forward, "\"") << QByteArray("{\"Car\":\"Forward\",\"Time\":\"\"\"}");
    // A backslash is not doubled either; the C++ literal needs two characters for the one byte
    // that is sent.
    QTest::newRow("{\"Car\":\"Forward\",\"Time\":\"\\\"}")
        << commands::motion(Motion::Forward, "\\") << QByteArray("{\"Car\":\"Forward\",\"Time\":\"\\\"}");
    QTest::newRow("{\"Car\":\"Backward\",\"Time\":\"1000\"}")
        << commands::motion(Motion::Backward, "1000") << QByteArray("{\"Car\":\"Backward\",\"Time\":\"1000\"}");
    QTest::newRow("{\"Car\":\"Backward\",\"Time\":\"\"}")
        << commands::motion(Motion::Backward, "") << QByteArray("{\"Car\":\"Backward\",\"Time\":\"\"}");
    QTest::newRow("{\"Car\":\"Backward\",\"Time\":\"1.5 s\"}")
        << commands::motion(Motion::Backward, "1.5 s") << QByteArray("{\"Car\":\"Backward\",\"Time\":\"1.5 s\"}");
    QTest::newRow("{\"Car\":\"Backward\",\"Time\":\"\"\"}")
        << commands::motion(Motion::Backward, "\"") << QByteArray("{\"Car\":\"Backward\",\"Time\":\"\"\"}");
    QTest::newRow("{\"Car\":\"Backward\",\"Time\":\"\\\"}")
        << commands::motion(Motion::Backward, "\\") << QByteArray("{\"Car\":\"Backward\",\"Time\":\"\\\"}");
    QTest::newRow("{\"Car\":\"Brake\",\"Time\":\"1000\"}")
        << commands::motion(Motion::Brake, "1000") << QByteArray("{\"Car\":\"Brake\",\"Time\":\"1000\"}");
    QTest::newRow("{\"Car\":\"Brake\",\"Time\":\"\"}")
        << commands::motion(Motion::Brake, "") << QByteArray("{\"Car\":\"Brake\",\"Time\":\"\"}");
    QTest::newRow("{\"Car\":\"Brake\",\"Time\":\"1.5 s\"}")
        << commands::motion(Motion::Brake, "1.5 s") << QByteArray("{\"Car\":\"Brake\",\"Time\":\"1.5 s\"}");
    QTest::newRow("{\"Car\":\"Brake\",\"Time\":\"\"\"}")
        << commands::motion(Motion::Brake, "\"") << QByteArray("{\"Car\":\"Brake\",\"Time\":\"\"\"}");
    QTest::newRow("{\"Car\":\"Brake\",\"Time\":\"\\\"}")
        << commands::motion(Motion::Brake, "\\") << QByteArray("{\"Car\":\"Brake\",\"Time\":\"\\\"}");
    QTest::newRow("{\"Car\":\"Left\",\"Time\":\"1000\"}")
        << commands::motion(Motion::Left, "1000") << QByteArray("{\"Car\":\"Left\",\"Time\":\"1000\"}");
    QTest::newRow("{\"Car\":\"Left\",\"Time\":\"\"}")
        << commands::motion(Motion::Left, "") << QByteArray("{\"Car\":\"Left\",\"Time\":\"\"}");
    QTest::newRow("{\"Car\":\"Left\",\"Time\":\"1.5 s\"}")
        << commands::motion(Motion::Left, "1.5 s") << QByteArray("{\"Car\":\"Left\",\"Time\":\"1.5 s\"}");
    QTest::newRow("{\"Car\":\"Left\",\"Time\":\"\"\"}")
        << commands::motion(Motion::Left, "\"") << QByteArray("{\"Car\":\"Left\",\"Time\":\"\"\"}");
    QTest::newRow("{\"Car\":\"Left\",\"Time\":\"\\\"}")
        << commands::motion(Motion::Left, "\\") << QByteArray("{\"Car\":\"Left\",\"Time\":\"\\\"}");
    QTest::newRow("{\"Car\":\"Right\",\"Time\":\"1000\"}")
        << commands::motion(Motion::Right, "1000") << QByteArray("{\"Car\":\"Right\",\"Time\":\"1000\"}");
    QTest::newRow("{\"Car\":\"Right\",\"Time\":\"\"}")
        << commands::motion(Motion::Right, "") << QByteArray("{\"Car\":\"Right\",\"Time\":\"\"}");
    QTest::newRow("{\"Car\":\"Right\",\"Time\":\"1.5 s\"}")
        << commands::motion(Motion::Right, "1.5 s") << QByteArray("{\"Car\":\"Right\",\"Time\":\"1.5 s\"}");
    QTest::newRow("{\"Car\":\"Right\",\"Time\":\"\"\"}")
        << commands::motion(Motion::Right, "\"") << QByteArray("{\"Car\":\"Right\",\"Time\":\"\"\"}");
    QTest::newRow("{\"Car\":\"Right\",\"Time\":\"\\\"}")
        << commands::motion(Motion::Right, "\\") << QByteArray("{\"Car\":\"Right\",\"Time\":\"\\\"}");
    QTest::newRow("speed initial") << commands::setSpeed("250", "250")
                                   << QByteArray("{\"Car\":\"SetSpeed\",\"Value\":[250,250]}");
    // Speeds are not held to a range here: 300 and -5 appear as typed.
    QTest::newRow("speed unclamped") << commands::setSpeed("300", "-5")
                                     << QByteArray("{\"Car\":\"SetSpeed\",\"Value\":[300,-5]}");
    // Two empty boxes leave just the comma between the brackets.
    QTest::newRow("speed empty") << commands::setSpeed("", "") << QByteArray("{\"Car\":\"SetSpeed\",\"Value\":[,]}");
    // The speed is handled as text and not as a number, so the leading zeros of 007 survive.
    QTest::newRow("speed zeros kept") << commands::setSpeed("007", "250")
                                      << QByteArray("{\"Car\":\"SetSpeed\",\"Value\":[007,250]}");
}

void CommandsTest::commandTextsAreExact()
{
    QFETCH(QByteArray, command);
    QFETCH(QByteArray, expected);
    QCOMPARE(command, expected);
}

// The expected bytes hold the values a fresh window starts with: 115200 baud, channel 11, PAN ID
// 0x1000, duration 1000 and both speeds at 250. The closed port test uses this table as well, so a
// new row here is tested there too.
void CommandsTest::eachButtonWritesItsCommand_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("读取设置") << IDC_READCFG << QByteArray("AT+GETCFG");
    QTest::newRow("读取信道") << IDC_READCHN << QByteArray("AT+GETCHN");
    QTest::newRow("读取串口") << IDC_READUART << QByteArray("AT+GETUART");
    QTest::newRow("读取PANID") << IDC_READPANID << QByteArray("AT+GETPANID");
    QTest::newRow("原厂设置") << IDC_FACTORYRESET << QByteArray("AT+RESET");
    QTest::newRow("重启模块") << IDC_RESTART << QByteArray("AT+RESTART");
    QTest::newRow("设置串口") << IDC_SETUART << QByteArray("AT+SETUART 0 115200 0 ");
    QTest::newRow("设置信道") << IDC_SETCHN << QByteArray("AT+SETCHN 11");
    QTest::newRow("设置PANID") << IDC_SETPANID << QByteArray("AT+SETPANID 0x1000");
    QTest::newRow("前进") << IDC_FORWARD << QByteArray("{\"Car\":\"Forward\",\"Time\":\"1000\"}");
    QTest::newRow("后退") << IDC_BACKWARD << QByteArray("{\"Car\":\"Backward\",\"Time\":\"1000\"}");
    QTest::newRow("刹车") << IDC_BRAKE << QByteArray("{\"Car\":\"Brake\",\"Time\":\"1000\"}");
    QTest::newRow("左转") << IDC_LEFT << QByteArray("{\"Car\":\"Left\",\"Time\":\"1000\"}");
    QTest::newRow("右转") << IDC_RIGHT << QByteArray("{\"Car\":\"Right\",\"Time\":\"1000\"}");
    QTest::newRow("设置速度") << IDC_SETSPEED << QByteArray("{\"Car\":\"SetSpeed\",\"Value\":[250,250]}");
}

// Follows one click through everything it changes: the bytes on the line, the send box, and the
// send text behind the box. A fresh window for each row keeps the starting values known.
void CommandsTest::eachButtonWritesItsCommand()
{
    QFETCH(int, id);
    QFETCH(QByteArray, bytes);
    OpenLine rig;
    // The names are bound to the parts of rig by reference, so rig has to stay alive for the whole
    // test.
    auto &[line, console] = rig;
    QVERIFY(console.button(id)->isEnabled());

    // The click runs the button's handler before it returns, so the next check sees the port with
    // no event loop in between. A command still waiting in Qt's write buffer would show up there.
    console.click(id);
    // Handed to the device within the click, in one piece.
    QCOMPARE(testing::fields(console.dlg()).m_comm.bytesToWrite(), 0);
    KELVARO_COMPARE_READ(line, bytes);
    // Compared with the trailing space of the UART command included, so the box must not trim what
    // it shows.
    QCOMPARE(console.sendBox()->text(), QString::fromUtf8(bytes));
    QCOMPARE(testing::fields(console.dlg()).m_strSend.bytes(), bytes);

    // Send repeats what the send box shows.
    console.click(IDC_SEND);
    KELVARO_COMPARE_READ(line, bytes);
}

// Values still only on the screen have to be read from the boxes by the click itself. Each command
// is checked on the line before the next change, so that no output gets mixed up.
void CommandsTest::setCommandsSendWhatWasJustTyped()
{
    OpenLine rig;
    auto &[line, console] = rig;

    console.type(console.lineEdit(IDC_PANID), QStringLiteral("0x2A2A"));
    console.click(IDC_SETPANID);
    KELVARO_COMPARE_READ(line, QByteArray("AT+SETPANID 0x2A2A"));
    // The box must keep the typed value: after the command the window must not put the old 0x1000
    // back.
    QCOMPARE(console.lineEdit(IDC_PANID)->text(), QStringLiteral("0x2A2A"));

    // A quote typed into the box reaches the line unescaped, just as in the table of texts, so the
    // window adds no rule of its own.
    console.type(console.lineEdit(IDC_DURATION), QStringLiteral("\"1.5 s"));
    console.click(IDC_LEFT);
    KELVARO_COMPARE_READ(line, QByteArray("{\"Car\":\"Left\",\"Time\":\"\"1.5 s\"}"));

    console.type(console.lineEdit(IDC_LEFTSPEED), QStringLiteral("300"));
    console.type(console.lineEdit(IDC_RIGHTSPEED), QStringLiteral("-5"));
    console.click(IDC_SETSPEED);
    KELVARO_COMPARE_READ(line, QByteArray("{\"Car\":\"SetSpeed\",\"Value\":[300,-5]}"));

    // Entry 0 of the baud list is 9600 and entry 1 of flow control is 1. The first number of the
    // command stays 0.
    console.choose(IDC_MODULEBAUD, 0);
    console.choose(IDC_FLOWCTRL, 1);
    console.click(IDC_SETUART);
    KELVARO_COMPARE_READ(line, QByteArray("AT+SETUART 0 9600 1 "));
    // The list starts at channel 11, so entry 4 is 11 + 4 = 15. What goes out is the channel and
    // not the position in the list.
    console.choose(IDC_CHANNEL, 4);
    console.click(IDC_SETCHN);
    KELVARO_COMPARE_READ(line, QByteArray("AT+SETCHN 15"));

    // Choosing items or typing sends nothing by itself.
    console.choose(IDC_CHANNEL, 2);
    console.type(console.lineEdit(IDC_PANID), QStringLiteral("0x0001"));
    // Expects no bytes at all, although both the list and the box have just changed.
    KELVARO_COMPARE_READ(line, QByteArray());
}

// Each list's items, as the user sees them, are the numbers of the set commands.
void CommandsTest::everyItemOfTheModuleListsReachesTheLine()
{
    OpenLine rig;
    auto &[line, console] = rig;
    // The counts come from the lists themselves, so an entry added later is tested without a
    // change here. Every baud rate is paired with every flow control setting.
    for (int baud = 0; baud < console.selector(IDC_MODULEBAUD)->count(); ++baud) {
        for (int flow = 0; flow < console.selector(IDC_FLOWCTRL)->count(); ++flow) {
            console.choose(IDC_MODULEBAUD, baud);
            console.choose(IDC_FLOWCTRL, flow);
            console.click(IDC_SETUART);
            // The expected number is taken from the label the user reads. A list whose labels and
            // values had drifted apart would fail at the entry concerned.
            KELVARO_COMPARE_READ(line,
                                 "AT+SETUART 0 " + console.selector(IDC_MODULEBAUD)->itemText(baud).toLatin1() + ' '
                                     + console.selector(IDC_FLOWCTRL)->itemText(flow).toLatin1() + ' ');
        }
    }
    for (int channel = 0; channel < console.selector(IDC_CHANNEL)->count(); ++channel) {
        console.choose(IDC_CHANNEL, channel);
        console.click(IDC_SETCHN);
        KELVARO_COMPARE_READ(line, "AT+SETCHN " + console.selector(IDC_CHANNEL)->itemText(channel).toLatin1());
    }
}

// The window holds each value twice, in the box and in a member, and they may differ until a
// command pulls the boxes. A read command needs no value, so it must leave the typed text alone
// and change only the send box.
void CommandsTest::commandsThatDoNotPullKeepTypedBoxes()
{
    OpenLine rig;
    auto &[line, console] = rig;
    console.type(console.lineEdit(IDC_PANID), QStringLiteral("0x3333"));
    console.type(console.lineEdit(IDC_DURATION), QStringLiteral("42"));

    console.click(IDC_READPANID);
    KELVARO_COMPARE_READ(line, QByteArray("AT+GETPANID"));
    QCOMPARE(console.sendBox()->text(), QStringLiteral("AT+GETPANID"));
    QCOMPARE(console.lineEdit(IDC_PANID)->text(), QStringLiteral("0x3333"));
    QCOMPARE(console.lineEdit(IDC_DURATION)->text(), QStringLiteral("42"));
    // Shows that nothing was pulled: the box says 0x3333 while the member still has its starting
    // value.
    QCOMPARE(testing::fields(console.dlg()).m_strPanId.bytes(), QByteArray("0x1000"));

    // The text typed into the send box is replaced by the command it now shows.
    console.type(console.sendBox(), QStringLiteral("draft"));
    // Brake does need the duration, so it pulls the boxes and sends the 42 typed earlier, which
    // the read command left in place.
    console.click(IDC_BRAKE);
    KELVARO_COMPARE_READ(line, QByteArray("{\"Car\":\"Brake\",\"Time\":\"42\"}"));
    QCOMPARE(console.sendBox()->text(), QStringLiteral("{\"Car\":\"Brake\",\"Time\":\"42\"}"));
}

// bytes: what the send text holds after the refusal.
void CommandsTest::closedPortRefusesEachButton_data()
{
    // The same buttons and bytes as with an open port, because the command is put together before
    // the port refuses it.
    eachButtonWritesItsCommand_data();
    QTest::newRow("发送") << IDC_SEND << QByteArray("draft"); // 发送 pulls first
}

void CommandsTest::closedPortRefusesEachButton()
{
    QFETCH(int, id);
    QFETCH(QByteArray, bytes);
    // A console without a line: no port is ever opened here.
    ConsoleFixture console;
    MessageBoxes boxes;
    // A marker that no command contains, so it is easy to tell whether the send box was changed.
    console.type(console.sendBox(), QStringLiteral("draft"));
    const QString panId = console.lineEdit(IDC_PANID)->text();

    console.click(id);

    // Exactly one box: the refusal must be said, and said once.
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().icon, QMessageBox::Critical);
    QCOMPARE(boxes.last().title, QCoreApplication::applicationName());
    QCOMPARE(boxes.last().text, serial::messages::notOpen());
    // The screen stays as it was; the refused command is the send text.
    QCOMPARE(console.sendBox()->text(), QStringLiteral("draft"));
    QCOMPARE(console.lineEdit(IDC_PANID)->text(), panId);
    // Here the screen and the member differ on purpose: the box still shows the draft while the
    // member has the refused command. For the send button both are "draft".
    QCOMPARE(testing::fields(console.dlg()).m_strSend.bytes(), bytes);
    // The refusal leaves the window usable, so the user can open the port and press the same
    // button again.
    QVERIFY(console.button(id)->isEnabled());
    QVERIFY(console.dlg().isVisible());

    // Clear pushes the members to the screen, which is how the refused command held in the send
    // text becomes visible. The box count checked next must not have risen.
    console.click(IDC_CLEAR); // needs no port; its push shows the send text
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(console.sendBox()->text(), QString::fromUtf8(bytes));
}

KELVARO_TEST_MAIN(CommandsTest)
#include "tst_commands.moc"
