// Everything a user can give the console that it does not expect, in one table:
// each row gives the input, checks the program's answer (a message, or the
// behaviour it owes) and that nothing was lost.
#include "resources/resource.h"
#include "serial/PortMessages.h"
#include "tests/support/ConsoleFixture.h"
#include "tests/support/LineTests.h"
#include "tests/support/MessageBoxes.h"
#include "tests/support/Pty.h"
#include "tests/support/TestMain.h"

#include <functional>

using namespace testing;

namespace {

// References to the locals of userInput, which calls the scenario while they still live. A
// scenario must not keep the Context or its members after it returns.
struct Context {
    ConsoleFixture &console;
    Pty &line;
    MessageBoxes &boxes;
};

using Scenario = std::function<void(Context &)>;

// 1024 * 1024 = 1,048,576 characters, one byte each in Latin-1, so the length typed and the length
// read from the line can be compared directly.
QString megabyte(char fill)
{
    return QString(1024 * 1024, QLatin1Char(fill));
}

// The selector, its set command's button (or Open), and how the refusal names it.
struct TypedSelector {
    const char *row;
    int selector;
    // Also decides how the row starts: IDC_OPEN means the port is closed and the press would open
    // it, while another button needs a port that is open already.
    int button;
    // UTF-8 text that the message must begin with, so it is turned into a QString with fromUtf8
    // before the comparison.
    const char *name;
};

constexpr TypedSelector kTypedSelectors[] = {
    {"typed port", IDC_PORT, IDC_OPEN, "“串口控制”中的“串口号”"},
    {"typed baud", IDC_BAUD, IDC_OPEN, "“串口控制”中的“波特率”"},
    {"typed data bits", IDC_DATABITS, IDC_OPEN, "“串口控制”中的“数据位”"},
    {"typed stop bits", IDC_STOPBITS, IDC_OPEN, "“串口控制”中的“停止位”"},
    {"typed module baud", IDC_MODULEBAUD, IDC_SETUART, "“配置ZigBee”中的“波特率”"},
    {"typed flow control", IDC_FLOWCTRL, IDC_SETUART, "“配置ZigBee”中的“流控制”"},
    {"typed channel", IDC_CHANNEL, IDC_SETCHN, "“配置ZigBee”中的“信道”"},
};

// A 1 MB text typed into a box, and the button that sends it.
struct HugeText {
    const char *row;
    int box;
    int button;
    // What the button's command puts before and after the typed text. For the left speed box the
    // suffix ",250]}" also holds the value of the right box, which the row leaves untouched.
    QByteArray prefix;
    QByteArray suffix;
};

} // namespace

// QTest keeps column values as QVariant, so a std::function needs this to be used in addColumn and
// QFETCH. It has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Scenario)

class BadInputTest : public testing::LineTests {
    Q_OBJECT

private slots:
    void userInput_data();
    void userInput();
};

// Builds the rows without running a scenario: each is stored as a function and called later by
// userInput, with a fresh console. The lambdas made in loops therefore capture their table entry
// by value, as the loop variable, and the local array huge, are gone by then.
void BadInputTest::userInput_data()
{
    QTest::addColumn<bool>("portOpen");
    QTest::addColumn<Scenario>("scenario");

    for (const TypedSelector &typed : kTypedSelectors) {
        QTest::newRow(typed.row) << (typed.button != IDC_OPEN) << Scenario([typed](Context &c) {
            c.console.typeIntoSelector(typed.selector, QStringLiteral("bogus 99"));
            const QString sendBox = c.console.sendBox()->text();
            c.console.click(typed.button);
            QCOMPARE(c.boxes.count(), 1);
            QVERIFY2(c.boxes.last().text.startsWith(QString::fromUtf8(typed.name)
                                                    + QStringLiteral("没有选中列表中的项：“bogus 99”")),
                     qPrintable(c.boxes.last().text));
            KELVARO_COMPARE_READ(c.line, QByteArray()); // nothing written
            // For the four Open rows this says that the refused press left the port closed, for
            // the others that the refusal did not close it.
            QCOMPARE(c.console.shownOpen(), typed.button != IDC_OPEN);
            QVERIFY(c.console.button(typed.button)->isEnabled());
            // Nothing lost: the typed text stays where it was typed.
            QCOMPARE(c.console.selector(typed.selector)->currentText(), QStringLiteral("bogus 99"));
            QCOMPARE(c.console.sendBox()->text(), sendBox);

            // An item chosen again, the same button does its work.
            c.console.choose(typed.selector, 0);
            c.console.click(typed.button);
            // Still the one message from the first press: the second press was not refused.
            QCOMPARE(c.boxes.count(), 1);
            if (typed.button == IDC_OPEN)
                QVERIFY(c.console.shownOpen());
            else
                QVERIFY(c.line.readBytes(10).startsWith(typed.button == IDC_SETUART ? "AT+SETUART " : "AT+SETCHN "));
        });
    }

    const HugeText huge[] = {
        {"1 MB in the send box", IDC_SENDTEXT, IDC_SEND, {}, {}},
        {"1 MB in the PAN ID box", IDC_PANID, IDC_SETPANID, "AT+SETPANID ", {}},
        {"1 MB in the duration box", IDC_DURATION, IDC_FORWARD, "{\"Car\":\"Forward\",\"Time\":\"", "\"}"},
        {"1 MB in the left speed box", IDC_LEFTSPEED, IDC_SETSPEED, "{\"Car\":\"SetSpeed\",\"Value\":[", ",250]}"},
        {"1 MB in the right speed box", IDC_RIGHTSPEED, IDC_SETSPEED, "{\"Car\":\"SetSpeed\",\"Value\":[250,", "]}"},
    };
    for (const HugeText &text : huge) {
        QTest::newRow(text.row) << true << Scenario([text](Context &c) {
            const QString typed = megabyte('7');
            c.console.paste(c.console.dlg().GetDlgItem(text.box), typed);
            c.console.click(text.button);
            QCOMPARE(c.boxes.count(), 0);
            // For the PAN ID box: 12 bytes of prefix and 1,048,576 sevens, 1,048,588 bytes in one
            // command, neither cut nor refused.
            const QByteArray expected = text.prefix + typed.toLatin1() + text.suffix;
            QCOMPARE(c.line.readAtLeast(expected.size()), expected);
        });
    }

    QTest::newRow("1 MB typed into the receive view") << true << Scenario([](Context &c) {
        c.console.receiveView()->setFocus();
        c.console.receiveView()->insertText(megabyte('r'));
        c.console.click(IDC_SEND); // pulls: the edit is taken in
        QCOMPARE(c.console.received(), megabyte('r').toLatin1());
        c.line.write("+tail");
        // The megabyte taken in by the click plus the five characters of "+tail". Waiting for it
        // here makes sure the next edit is typed after that arrival, so that "!" is what replaces
        // it.
        QTRY_COMPARE(c.console.receiveView()->length(), 1024 * 1024 + 5);
        c.console.receiveView()->insertText(QStringLiteral("typed, not taken in"));
        c.line.write("!");
        // Arriving bytes show the receive text whole, in place of what was typed.
        QTRY_COMPARE(c.console.receiveView()->text(), QString(megabyte('r') + QStringLiteral("+tail!")));
        QCOMPARE(c.console.received(), megabyte('r').toLatin1() + "+tail!");
        QCOMPARE(c.boxes.count(), 0);
    });

    QTest::newRow("control characters in the boxes") << true << Scenario([](Context &c) {
        // The space after \x7f also ends the escape: without it the b would be read as another hex
        // digit. Every character is below 0x80, so each goes out as one byte.
        const QString controls = QStringLiteral("a\x01\x1b[0m\t\x7f b");
        c.console.paste(c.console.lineEdit(IDC_PANID), controls);
        c.console.click(IDC_SETPANID);
        KELVARO_COMPARE_READ(c.line, QByteArray("AT+SETPANID a\x01\x1b[0m\t\x7f b"));
        c.console.paste(c.console.lineEdit(IDC_DURATION), controls);
        c.console.click(IDC_BRAKE);
        // The control characters stand raw between the JSON quotes, not escaped.
        KELVARO_COMPARE_READ(c.line, QByteArray("{\"Car\":\"Brake\",\"Time\":\"a\x01\x1b[0m\t\x7f b\"}"));
        c.console.paste(c.console.sendBox(), controls);
        c.console.click(IDC_SEND);
        KELVARO_COMPARE_READ(c.line, controls.toLatin1());
        QCOMPARE(c.boxes.count(), 0);
    });

    QTest::newRow("invalid bytes received, then every exchange") << true << Scenario([](Context &c) {
        // The length is given because the text holds a zero byte: without it the array would end
        // after \xff\xfe. The last two bytes begin a three-byte UTF-8 sequence that is not
        // finished.
        const QByteArray received("\xff\xfe\x00\xc0\xaf ok \xe4\xbd", 11);
        c.line.write(received);
        QByteArray held = received;
        held.remove(2, 1); // the zero byte never enters
        QTRY_COMPARE(c.console.heldBytes(), held);
        // Takes the fields in from the window and shows them again, a round trip through text in
        // which undecodable bytes could be changed. The comparison below shows that the ten held
        // bytes survive it and both commands.
        c.console.dlg().PullFields();
        c.console.dlg().PushFields();
        c.console.click(IDC_READCFG);
        c.console.click(IDC_SEND);
        QCOMPARE(c.console.heldBytes(), held);
        // Two commands back to back, one from each button, with no line end between them.
        KELVARO_COMPARE_READ(c.line, QByteArray("AT+GETCFGAT+GETCFG"));
    });

    QTest::newRow("Open pressed twice quickly") << false << Scenario([](Context &c) {
        c.console.click(IDC_OPEN);
        c.console.click(IDC_OPEN); // disabled by the first press: nothing happens
        QCOMPARE(c.boxes.count(), 0);
        QVERIFY(c.console.shownOpen());
        c.line.write("one holder");
        QTRY_COMPARE(c.console.received(), QByteArray("one holder"));
    });

    QTest::newRow("Close pressed twice") << true << Scenario([](Context &c) {
        c.console.click(IDC_CLOSE);
        c.console.click(IDC_CLOSE);
        QCOMPARE(c.boxes.count(), 0);
        QVERIFY(!c.console.shownOpen());
        // The second press must leave the buttons as the first did, with Open ready to be used
        // again.
        QVERIFY(c.console.button(IDC_OPEN)->isEnabled());
        QVERIFY(!c.console.button(IDC_CLOSE)->isEnabled());
        c.console.click(IDC_OPEN);
        QVERIFY(c.console.shownOpen());
    });
}

// Runs one row. The line is published even when the row starts closed, since such scenarios press
// Open themselves. It is declared before the console and so outlives it.
void BadInputTest::userInput()
{
    QFETCH(bool, portOpen);
    QFETCH(Scenario, scenario);
    Pty line;
    line.publishAs(1);
    ConsoleFixture console;
    if (portOpen)
        console.openPort(1);
    // Checks the starting state first, so a port that did not open fails here and not as a
    // puzzling error inside the scenario.
    QCOMPARE(console.shownOpen(), portOpen);
    MessageBoxes boxes;
    Context context{console, line, boxes};
    // A failed QCOMPARE or QVERIFY in a scenario returns from the lambda, not from this function.
    // The call stays last so that nothing runs on after such a failure.
    scenario(context);
}

KELVARO_TEST_MAIN(BadInputTest)
#include "tst_badinput.moc"
