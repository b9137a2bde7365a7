// The command panel: what a step writes, the command file, a sequence on a
// fake clock, and the real panel and keys against a real line and the
// simulator (F-keys, the channel sequence, a file line by line, periodic send).
#include "commands/ModuleCommands.h"
#include "console/CommandFile.h"
#include "console/CommandKeys.h"
#include "console/CommandList.h"
#include "console/CommandPanel.h"
#include "console/CommandRunner.h"
#include "console/SequenceRun.h"
#include "serial/CommError.h"
#include "tests/support/ConsoleFixture.h"
#include "tests/support/LineTests.h"
#include "tests/support/MessageBoxes.h"
#include "tests/support/SimulatedLine.h"
#include "tests/support/TestMain.h"
#include "tools/sim/Simulator.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>

using namespace testing;
using commands::ChecksumForm;
using commands::ChecksumKind;
using commands::ChecksumSpec;
using console::CommandStep;
using console::SequenceRun;
using console::UserCommand;

namespace {

using Kind = CommandStep::Kind;

// Builds a step that writes text. The line end and checksum are left out unless a test asks for
// them, so send("A") puts exactly the encoded text on the line. The last member is the time, which
// a sending step leaves at 0.
CommandStep send(const QString &text, const QByteArray &end = {}, std::optional<ChecksumSpec> sum = {})
{
    return {Kind::SendText, text, end, sum, 0};
}
// Hex steps get no line end here: what goes out is the spelled bytes plus the checksum, if one is
// given.
CommandStep sendHex(const QString &hex, std::optional<ChecksumSpec> sum = {})
{
    return {Kind::SendHex, hex, {}, sum, 0};
}
// A wait uses only the time member. Its text, line end and checksum stay empty.
CommandStep wait(int ms)
{
    return {Kind::Wait, {}, {}, {}, ms};
}
// An expectation keeps its regular expression in the text member, and its timeout in the same time
// member a wait uses for its length.
CommandStep expect(const QString &pattern, int timeoutMs)
{
    return {Kind::Expect, pattern, {}, {}, timeoutMs};
}
// Wraps steps as a command that has no key of its own; a test that wants one assigns key
// afterwards. By default it runs once and is not periodic. A repeat of 0 means until stopped, and
// a periodMs above 0 makes it a periodic send.
UserCommand command(const QString &name, QList<CommandStep> steps, int repeat = 1, int periodMs = 0)
{
    return {name, {}, std::move(steps), repeat, periodMs};
}

// The line's side of a sequence: what was written, and a write that fails.
struct FakePort final : SequenceRun::Port {
    // Stands in for the serial port. A refusal is thrown before the bytes are recorded, so written
    // holds only the writes that succeeded and a test can tell a failed write from one that was
    // made.
    void write(const QByteArray &bytes) override
    {
        if (!refuse.isEmpty())
            throw CommError(refuse);
        written.append(bytes);
    }
    // One entry for each write, not one joined stream, so a test also sees how the bytes were
    // split into writes.
    QByteArrayList written;
    // The reason the next writes fail with; while it is empty, writes succeed. A test sets it in
    // the middle of a run to make the line break between two steps.
    QString refuse;
};

// A sequence's steps as the runner builds them.
QList<SequenceRun::Step> built(const QList<CommandStep> &steps)
{
    // Turns panel steps into what SequenceRun takes: bytes already encoded and expressions already
    // compiled. The run itself then needs neither a text codec nor the checksum rules.
    QList<SequenceRun::Step> result;
    for (const CommandStep &step : steps) {
        SequenceRun::Step one;
        one.ms = step.ms;
        // The run names a step by this text in its messages, as in "第 3 步（ready）".
        one.shown = step.text;
        if (step.sends()) {
            // A sending step leaves kind at its default; only the wait and the expectation below
            // set it. The codec is fixed to UTF-8, since these tests are about order and time and
            // encodings have their own table.
            one.bytes = console::bytesOf(step, base::TextCodec("UTF-8"));
        } else if (step.kind == Kind::Wait) {
            one.kind = SequenceRun::Step::Kind::Wait;
        } else {
            one.kind = SequenceRun::Step::Kind::Expect;
            // The result is dereferenced without a check and no reason is asked for, so an
            // expression handed to this helper must be a valid one.
            one.pattern = *console::expectationOf(step.text, nullptr);
        }
        result.append(one);
    }
    return result;
}

// An event of a run: at a time, a line arrives ("<text"), the clock moves
// on (""), the line starts refusing ("!reason") or the user stops (".").
struct Event {
    // Takes a plain C string so the event tables can be written as {10, "<OK"}. It is read as
    // UTF-8 because refusal reasons are in Chinese.
    Event(qint64 when, const char *text)
        : at(when)
        , what(QString::fromUtf8(text))
    {
    }
    // Milliseconds on the fake clock, where the run starts at 0. Only arriving lines and clock
    // ticks use it; a refusal or a stop takes effect at its place in the list, whatever time it
    // carries.
    qint64 at;
    QString what;
};

// Removes both the kept command file and the copy a broken one is set aside as. QFile::remove just
// returns false when the file is absent, so this can be called whether or not a test left
// anything.
void removeKeptCommands()
{
    QFile::remove(console::CommandList::defaultPath());
    QFile::remove(console::CommandList::defaultPath() + QStringLiteral(".bad"));
}

} // namespace

// QtTest stores table columns by their meta type, so the types used in addColumn and QFETCH below
// have to be declared first. The macro must stand at global scope, which is why these lines come
// after the unnamed namespace closes.
Q_DECLARE_METATYPE(CommandStep)
Q_DECLARE_METATYPE(QList<CommandStep>)
Q_DECLARE_METATYPE(QList<Event>)
Q_DECLARE_METATYPE(SequenceRun::State)

class CommandPanelTest : public testing::LineTests {
    Q_OBJECT

private slots:
    // Runs before every test and every table row. Kept commands go too, because a console loads
    // them when it starts, and leftovers would shift the F-keys and the list positions the tests
    // count on.
    void init()
    {
        startClean();
        removeKeptCommands();
    }
    // Cleans up again afterwards, so the last test leaves no command file behind for whatever runs
    // next.
    void cleanup()
    {
        leaveClean();
        removeKeptCommands();
    }
    void aStepWritesItsBytesChecksumAndLineEnd_data();
    void aStepWritesItsBytesChecksumAndLineEnd();
    void commandFilesRoundTripAndBadFilesAreRefused_data();
    void commandFilesRoundTripAndBadFilesAreRefused();
    void aSequenceOnAFakeClock_data();
    void aSequenceOnAFakeClock();
    void aBacktrackingExpressionIsBounded();
    void anExpectationSeesLinesHoweverTheReadsCame();
    void fKeysAndChosenKeysRunCommandsInBothWindows();
    void aCommandThatCannotBeWrittenWritesNothing();
    void theChannelSequenceRunsAgainstTheSimulator();
    void aFileOfAtLinesGoesLineByLine();
    void aFileChangedWhileItIsSentIsSaid();
    void periodicSendRepeatsUntilStoppedOrClosed();
    void escInTheConsoleStopsARunBeforeItEndsTheConsole();
    void aRemovedCommandSaysWhichKeysMovedAndComesBack();
    void aStepsContentHasRoomAndAWaitNoSendingChoices();
    void commandsAreKeptAndABrokenFileIsSetAside();
};

// Each row gives a step, the encoding of the line, and either the exact bytes or a part of the
// refusal. The order under test is the content, then the checksum, then the line end.
void CommandPanelTest::aStepWritesItsBytesChecksumAndLineEnd_data()
{
    QTest::addColumn<CommandStep>("step");
    QTest::addColumn<QByteArray>("codec");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("refusal"); // empty: written
    // Shortens the checksum rows. The range defaults to the whole content: from the first byte,
    // with -1 as the end meaning up to the last one.
    const auto sum = [](ChecksumKind kind, ChecksumForm form, qsizetype from = 0, qsizetype to = -1) {
        ChecksumSpec spec;
        spec.kind = kind;
        spec.form = form;
        spec.from = from;
        spec.to = to;
        return spec;
    };
    QTest::newRow("text, CR LF") << send(QStringLiteral("AT+GETCFG"), "\r\n") << QByteArray("UTF-8")
                                 << QByteArray("AT+GETCFG\r\n") << QString();
    // Each of the two characters becomes two bytes in GBK, c7 b0 and bd f8, so the bytes follow
    // the line's encoding and not UTF-8.
    QTest::newRow("text in GBK") << send(QStringLiteral("前进")) << QByteArray("GBK") << QByteArray("\xc7\xb0\xbd\xf8")
                                 << QString();
    // The CRC of these six bytes is 0x0A84. Little endian puts 84 before 0a, the order Modbus RTU
    // has on the wire.
    QTest::newRow("Modbus read, its CRC low byte first")
        << sendHex(QStringLiteral("01 03 00 00 00 01"), sum(ChecksumKind::Crc16Modbus, ChecksumForm::BytesLittleEndian))
        << QByteArray("UTF-8") << QByteArray::fromHex("010300000001840a") << QString();
    // The range starts at 1 and so skips the "$": 0x41 ^ 0x42 ^ 0x43 = 0x40, written as the two
    // characters "40". The CR LF comes after the checksum and is not counted in it; with them the
    // result would be 47.
    QTest::newRow("NMEA-style XOR as hex text over a range, then CR LF")
        << send(QStringLiteral("$ABC"), "\r\n", sum(ChecksumKind::Xor8, ChecksumForm::HexText, 1))
        << QByteArray("UTF-8") << QByteArray("$ABC40\r\n") << QString();
    // "123456789" is the usual check string for CRCs, and 0xCBF43926 is the known CRC-32 result
    // for it. Big endian writes cb first.
    QTest::newRow("CRC-32 high byte first")
        << send(QStringLiteral("123456789"), {}, sum(ChecksumKind::Crc32, ChecksumForm::BytesBigEndian))
        << QByteArray("UTF-8") << QByteArray("123456789\xcb\xf4\x39\x26") << QString();
    // ISO-8859-1 has no Chinese characters. The step must be refused, not sent with replacement
    // characters, and the message quotes the text at fault.
    QTest::newRow("text the encoding lacks") << send(QStringLiteral("前进")) << QByteArray("ISO-8859-1") << QByteArray()
                                             << QStringLiteral("“前进”无法用本机的文字编码");
    QTest::newRow("hex that is not hex") << sendHex(QStringLiteral("41 4G")) << QByteArray("UTF-8") << QByteArray()
                                         << QStringLiteral("十六进制");
}

void CommandPanelTest::aStepWritesItsBytesChecksumAndLineEnd()
{
    QFETCH(CommandStep, step);
    QFETCH(QByteArray, codec);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, refusal);
    try {
        // A row with a refusal must leave this call by exception. If it returns, the check below
        // fails with "refused nothing" before any bytes are compared.
        const QByteArray written = console::bytesOf(step, base::TextCodec(codec));
        QVERIFY2(refusal.isEmpty(), "refused nothing");
        // Compared as spaced hex so that a failure prints readable bytes, control characters
        // included.
        QCOMPARE(written.toHex(' '), bytes.toHex(' '));
    } catch (const UserError &error) {
        // Also catches the opposite case: a row that should have been written but was refused
        // fails here and prints the reason.
        QVERIFY2(!refusal.isEmpty() && error.message().contains(refusal), qPrintable(error.message()));
    }
}

// Rows with an empty refusal must be read; each other row names a part of the message it must be
// refused with. Most bad rows are sound apart from one thing, so that the message can be tied to
// that one rule.
void CommandPanelTest::commandFilesRoundTripAndBadFilesAreRefused_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("refusal"); // empty: read
    // A custom CRC with a range and a byte order of its own, so that the written file has to carry
    // every part of a checksum. From 1 on the step "01 03" it covers only the byte 03.
    ChecksumSpec custom;
    custom.kind = ChecksumKind::Custom;
    custom.custom = {16, 0x8005, 0, true, true, 0}; // CRC-16/ARC
    custom.form = ChecksumForm::BytesLittleEndian;
    custom.from = 1;
    UserCommand keyed = command(QStringLiteral("读配置"), {send(QStringLiteral("AT+GETCFG"))});
    keyed.key = QKeySequence(Qt::CTRL | Qt::Key_1);
    // Between them these commands use all four kinds of step, a key, a repeat count, a period and
    // two different line ends. A member that the writer or the reader drops would show up in the
    // round trip.
    const QList<UserCommand> rich{
        keyed,
        command(QStringLiteral("序列"),
                {send(QStringLiteral("AT+RESTART"), "\r\n"), wait(200),
                 expect(QStringLiteral("^ZigBee module ready$"), 5000), sendHex(QStringLiteral("01 03"), custom)},
                3),
        command(QStringLiteral("心跳"), {send(QStringLiteral("PING"), "\n")}, 1, 10),
    };
    QTest::newRow("as written") << console::commandFileBytes(rich) << QString();
    // The example from the documentation is built in as a resource, so a change of the format that
    // the documented file no longer fits fails here.
    QFile example(QStringLiteral(":/docs/commands-example.json"));
    QVERIFY(example.open(QIODevice::ReadOnly));
    QTest::newRow("the documented example") << example.readAll() << QString();
    // The valid opening shared by the rows below. Each adds its own array of commands and the
    // closing brace.
    const QByteArray head = R"({"format":"kelvaro-commands","version":1,"commands":)";
    QTest::newRow("version 1 by hand") << head + R"([{"name":"a","steps":[{"send":"AT","lineEnd":"CRLF"}]}]})"
                                       << QString();
    // The message names the version it met, so the user learns that the file is newer and not
    // broken.
    QTest::newRow("a later version") << QByteArray(R"({"format":"kelvaro-commands","version":2,"commands":[]})")
                                     << QStringLiteral("较新版本（2）");
    QTest::newRow("no version") << QByteArray(R"({"format":"kelvaro-commands","commands":[]})")
                                << QStringLiteral("缺少“version”");
    QTest::newRow("not JSON") << QByteArray("AT+GETCFG") << QStringLiteral("不是命令文件");
    // Valid JSON, but the top level has to be an object, so it gets a different message from text
    // that is no JSON at all.
    QTest::newRow("an array") << QByteArray("[]") << QStringLiteral("不是一个 JSON 对象");
    QTest::newRow("another format") << QByteArray(R"({"format":"kelvaro-module-profile","version":1})")
                                    << QStringLiteral("不是命令文件");
    QTest::newRow("a step of nothing") << head + R"([{"name":"a","steps":[{"say":"AT"}]}]})"
                                       << QStringLiteral("第 1 步");
    QTest::newRow("a number for a text") << head + R"([{"name":"a","steps":[{"send":13}]}]})"
                                         << QStringLiteral("应是文本");
    QTest::newRow("a negative wait") << head + R"([{"name":"a","steps":[{"waitMs":-5}]}]})"
                                     << QStringLiteral("“waitMs”应是");
    QTest::newRow("an invalid expression")
        << head + R"([{"name":"a","steps":[{"expect":"(","timeoutMs":10}]}]})" << QStringLiteral("正则表达式");
    // A period applies to a command of one step. With two steps, as here, it is refused when the
    // file is read.
    QTest::newRow("a period on a sequence")
        << head + R"([{"name":"a","periodMs":100,"steps":[{"send":"A"},{"waitMs":5}]}]})"
        << QStringLiteral("定时发送只用于");
    // Repeat 0 runs until stopped. Without a wait in the round such a command would write without
    // a pause, so it is refused.
    QTest::newRow("an endless round without a wait")
        << head + R"([{"name":"a","repeat":0,"steps":[{"send":"A"}]}]})" << QStringLiteral("等待步骤");
    QTest::newRow("a line end of its own")
        << head + R"([{"name":"a","steps":[{"send":"A","lineEnd":"NUL"}]}]})" << QStringLiteral("lineEnd");
    // 0x80F itself fits into 12 bits, so it is the width that is refused here and not the
    // polynomial.
    QTest::newRow("a CRC of 12 bits") << head
            + R"([{"name":"a","steps":[{"send":"A","checksum":{"kind":"crc","width":12,"poly":"0x80F"}}]}]})"
                                      << QStringLiteral("位数 12");
    // What would fail only when run is refused on import.
    QTest::newRow("hex that spells no bytes")
        << head + R"([{"name":"a","steps":[{"sendHex":"zz 4"}]}]})"
        << QStringLiteral("命令“a”的第 1 步：命令的十六进制“zz 4”中第 1 个字符“z”");
    // 0x1FFFF needs 17 bits, one more than the stated width of 16.
    QTest::newRow("a CRC polynomial wider than the CRC")
        << head + R"([{"name":"a","steps":[{"send":"A","checksum":{"kind":"crc","width":16,"poly":"0x1FFFF"}}]}]})"
        << QStringLiteral("16 位之内");
    // "AB" is two bytes long, so a range that starts at 100 has nothing to cover. The length is
    // known at import because the step is encoded then.
    QTest::newRow("a checksum over bytes the command lacks")
        << head + R"([{"name":"a","steps":[{"send":"AB","checksum":{"kind":"sum8","from":100,"to":5}}]}]})"
        << QStringLiteral("不在 2 字节的命令之内");
    QTest::newRow("a command without a name") << head + R"([{"steps":[]}]})" << QStringLiteral("名称");
    QByteArray many = head + "[";
    // Counts up to and including the limit, so there is one command too many: 501 where 500 are
    // allowed.
    for (int i = 0; i <= console::kMostCommands; ++i)
        many += R"({"name":"a","steps":[{"send":"A"}]},)";
    // Takes off the last comma, so that the text stays valid JSON and the count is what gets
    // refused.
    many.chop(1);
    QTest::newRow("too many commands") << many + "]}" << QStringLiteral("多于 500 条");
    // Spaces are allowed between JSON tokens, so this would be an empty but valid list. Only its
    // size, the limit plus the head and the closing, is against it.
    QTest::newRow("a huge file") << head + QByteArray(console::kCommandFileMostBytes, ' ') + "[]}"
                                 << QStringLiteral("文件太大");
}

void CommandPanelTest::commandFilesRoundTripAndBadFilesAreRefused()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, refusal);
    QString why;
    const std::optional<QList<UserCommand>> read = console::parseCommandFile(file, &why);
    // Checks both directions at once: a good file must be read, and a bad one must give no list at
    // all, not a partial one.
    QCOMPARE(read.has_value(), refusal.isEmpty());
    if (!read) {
        QVERIFY2(why.contains(refusal), qPrintable(why));
        return;
    }
    // Written again, it reads the same.
    QCOMPARE(console::parseCommandFile(console::commandFileBytes(*read), &why), read);
}

// Each row is a script: the steps, the number of rounds, and the events in order of time. The
// expected values are all the writes made, the final state and a part of the closing message. The
// first step runs at time 0, when the run is started.
void CommandPanelTest::aSequenceOnAFakeClock_data()
{
    QTest::addColumn<QList<CommandStep>>("steps");
    QTest::addColumn<int>("rounds");
    QTest::addColumn<QList<Event>>("events");
    QTest::addColumn<QByteArrayList>("written");
    QTest::addColumn<SequenceRun::State>("state");
    QTest::addColumn<QString>("said");
    using S = SequenceRun::State;
    const CommandStep restart = send(QStringLiteral("AT+RESTART"));
    const CommandStep ok = expect(QStringLiteral("^OK$"), 1000);
    const CommandStep ready = expect(QStringLiteral("ready"), 5000);
    QTest::newRow("an answer meets its step")
        << QList{restart, ok, ready} << 1 << QList<Event>{{10, "<OK"}, {3000, "<ZigBee module ready"}}
        << QByteArrayList{"AT+RESTART"} << S::Succeeded << QStringLiteral("完成");
    // Both lines carry the same time, as when one read brings them together. The first meets ^OK$
    // and the second has to remain for the step after it.
    QTest::newRow("two answers in one read meet two steps")
        << QList{restart, ok, ready} << 1 << QList<Event>{{10, "<OK"}, {10, "<ZigBee module ready"}}
        << QByteArrayList{"AT+RESTART"} << S::Succeeded << QStringLiteral("完成");
    // A timeout counts from when its step begins, not from the start of the run. The OK at 10
    // starts the third step, so its 5000 ms end at 5010: the tick at 5009 changes nothing and the
    // one at 5010 fails the run.
    QTest::newRow("a timeout says which step")
        << QList{restart, ok, ready} << 1 << QList<Event>{{10, "<OK"}, {5009, ""}, {5010, ""}}
        << QByteArrayList{"AT+RESTART"} << S::Failed << QStringLiteral("第 3 步（ready）：5000 毫秒内");
    // The OK at 20 falls into the wait that ends at 100. It has to be kept until then, when the
    // expectation starts and finds it at once.
    QTest::newRow("a line that came during a wait is seen after it")
        << QList{restart, wait(100), ok} << 1 << QList<Event>{{20, "<OK"}, {100, ""}} << QByteArrayList{"AT+RESTART"}
        << S::Succeeded << QStringLiteral("完成");
    // Sending B at 50 discards the OK that came at 20, since it can only have answered A. The
    // expectation then runs from 50 to 1050 and times out as step 4.
    QTest::newRow("a line from before the send is no answer to it")
        << QList{send(QStringLiteral("A")), wait(50), send(QStringLiteral("B")), ok} << 1
        << QList<Event>{{20, "<OK"}, {50, ""}, {1049, ""}, {1050, ""}} << QByteArrayList{"A", "B"} << S::Failed
        << QStringLiteral("第 4 步");
    // The echo does not match, and neither does "NOT OK", because ^ and $ make the expression
    // cover the whole line. Neither ends the step; the OK at 7 does.
    QTest::newRow("lines that do not match are passed over")
        << QList{restart, ok} << 1 << QList<Event>{{5, "<AT+RESTART"}, {6, "<NOT OK"}, {7, "<OK"}}
        << QByteArrayList{"AT+RESTART"} << S::Succeeded << QStringLiteral("完成");
    // P goes out at 0, 10 and 20, and the last wait ends at 30. Ticks repeated at the same time
    // must not write an extra P or cut a wait short.
    QTest::newRow("three rounds") << QList{send(QStringLiteral("P")), wait(10)} << 3
                                  << QList<Event>{{10, ""}, {10, ""}, {20, ""}, {20, ""}, {30, ""}}
                                  << QByteArrayList{"P", "P", "P"} << S::Succeeded << QStringLiteral("共 3 遍");
    // Rounds of 0 go on until stopped. At 15 the second P has been written and its wait is under
    // way, so the message names round 2, step 2.
    QTest::newRow("until stopped") << QList{send(QStringLiteral("P")), wait(10)} << 0
                                   << QList<Event>{{10, ""}, {10, ""}, {15, "."}} << QByteArrayList{"P", "P"}
                                   << S::Stopped << QStringLiteral("已停止于第 2 遍第 2 步");
    // The line starts refusing at 5, during the wait, and nothing happens until B is due at 10.
    // The exception from the port must end the run as a failure of step 3 and not escape from
    // tick.
    QTest::newRow("a write that fails ends the run")
        << QList{send(QStringLiteral("A")), wait(10), send(QStringLiteral("B")), ok} << 1
        << QList<Event>{{5, "!串口没有打开"}, {10, ""}} << QByteArrayList{"A"} << S::Failed
        << QStringLiteral("第 3 步（B）：串口没有打开");
}

void CommandPanelTest::aSequenceOnAFakeClock()
{
    QFETCH(QList<CommandStep>, steps);
    QFETCH(int, rounds);
    QFETCH(QList<Event>, events);
    QFETCH(QByteArrayList, written);
    QFETCH(SequenceRun::State, state);
    QFETCH(QString, said);
    FakePort port;
    SequenceRun run(port, built(steps), rounds);
    // Runs the first step right away, so a leading send is written before any event is played.
    run.start(0);
    for (const Event &event : events) {
        if (event.what.startsWith(u'<'))
            run.line(event.what.mid(1), event.at);
        else if (event.what.startsWith(u'!'))
            port.refuse = event.what.mid(1);
        else if (event.what == u".")
            run.stop();
        else
            run.tick(event.at);
    }
    QCOMPARE(port.written, written);
    QCOMPARE(run.state(), state);
    QVERIFY2(run.said().contains(said), qPrintable(run.said()));
    // A run that has ended must ask for no further wake-up, however it ended: success, failure or
    // stop.
    QCOMPARE(run.deadline(), 0);
}

void CommandPanelTest::aBacktrackingExpressionIsBounded()
{
    // Against this line unbounded PCRE2 takes its ten million steps.
    FakePort port;
    SequenceRun run(port, built({expect(QStringLiteral("^(a+)+$"), 1000)}), 1);
    run.start(0);
    run.line(QString(4000, u'a') + u'b', 1);
    // The long line must count as no match and must not fail the run, so that the short line after
    // it can still meet the step.
    QVERIFY(run.running());
    run.line(QStringLiteral("aaa"), 2);
    QCOMPARE(run.state(), SequenceRun::State::Succeeded);
}

void CommandPanelTest::anExpectationSeesLinesHoweverTheReadsCame()
{
    OpenLine open;
    console::CommandRunner &runner = open.console.dlg().commandRunner();
    runner.run(command(
        QStringLiteral("s"),
        {send(QStringLiteral("Q")), expect(QStringLiteral("^OK$"), 5000), expect(QStringLiteral("^DONE$"), 5000)}));
    MessageBoxes boxes;
    // Waits until the command is on the line before any answer is written, because lines from
    // before a send do not count as answers to it.
    KELVARO_COMPARE_READ(open.line, "Q");
    // Each piece taken by the console before the next is written: three reads.
    qsizetype taken = 0;
    QObject::connect(&open.console.dlg().receiveLog(), &console::ReceiveLog::received, &runner,
                     [&](QByteArrayView bytes) { taken += bytes.size(); });
    open.line.write("O");
    // One byte has arrived, and no line end yet, so nothing can match. QTRY_COMPARE keeps the
    // event loop going so that the console can read.
    QTRY_COMPARE(taken, 1);
    open.line.write("K\r\nDO");
    // Five more bytes make 6. They complete "OK" and begin the next line with "DO", which must be
    // held until its rest arrives. The run is therefore still going, now at its second
    // expectation.
    QTRY_COMPARE(taken, 6);
    QVERIFY(runner.running());
    open.line.write("NE\r\n");
    QTRY_VERIFY(!runner.running());
    QVERIFY2(runner.status().contains(QStringLiteral("完成")), qPrintable(runner.status()));
    // The answer is the whole line put together from two reads, without its line end. It comes
    // from the last expectation, not the first.
    QCOMPARE(runner.answer(), QStringLiteral("DONE"));
    QCOMPARE(boxes.count(), 0);
}

void CommandPanelTest::fKeysAndChosenKeysRunCommandsInBothWindows()
{
    OpenLine open;
    CTAMRIVODlg &dlg = open.console.dlg();
    UserCommand keyed = command(QStringLiteral("四"), {send(QStringLiteral("FOUR"))});
    keyed.key = QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_4);
    // The position in the list decides the F-key, so the first three are F1 to F3. The fourth is
    // also run by the key chosen for it.
    QVERIFY(dlg.commandList().set({command(QStringLiteral("一"), {send(QStringLiteral("ONE"), "\r")}),
                                   command(QStringLiteral("二"), {send(QStringLiteral("TWO"))}),
                                   command(QStringLiteral("三"), {send(QStringLiteral("THREE"))}), keyed}));
    dlg.show();
    // Shortcuts are delivered only in an active window, so the test has to wait for it before
    // pressing keys.
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
    open.console.sendBox()->setFocus();
    QTest::keyClick(open.console.sendBox(), Qt::Key_F1);
    KELVARO_COMPARE_READ(open.line, "ONE\r");
    QTest::keyClick(open.console.sendBox(), Qt::Key_4, Qt::ControlModifier | Qt::AltModifier);
    KELVARO_COMPARE_READ(open.line, "FOUR");
    // The send box keeps its text, and its history is its own.
    QCOMPARE(open.console.sendBox()->text(), QString());
    // F3 in the receive view stays its find-next (which, with nothing to find yet, asks what).
    open.console.receiveView()->setFocus();
    QTest::keyClick(open.console.receiveView(), Qt::Key_F3);
    QTRY_VERIFY(dlg.receiveTools().find().isOpen());
    // F3 is also the key of the third command, so silence on the line shows that the receive view
    // took the key for itself.
    QCOMPARE(open.line.readUntilIdle(100, 300), QByteArray());
    QApplication::activeWindow()->close();

    console::CommandPanel &panel = dlg.commandPanel();
    dlg.openCommandPanel();
    QVERIFY(QTest::qWaitForWindowActive(&panel));
    auto *list = panel.findChild<QListWidget *>();
    // The focus is on the panel's own list, so the key has to work in this window too, and F3 now
    // runs the third command.
    list->setFocus();
    QTest::keyClick(list, Qt::Key_F3);
    KELVARO_COMPARE_READ(open.line, "THREE");
    // Positions count from 0, so this is the second command. The button sends the selected
    // command, not the one last run by key.
    panel.select(1);
    QTest::mouseClick(panel.sendButton(), Qt::LeftButton);
    KELVARO_COMPARE_READ(open.line, "TWO");
}

void CommandPanelTest::aCommandThatCannotBeWrittenWritesNothing()
{
    OpenLine open(base::TextCodec("ISO-8859-1"));
    CTAMRIVODlg &dlg = open.console.dlg();
    // The first step could be written in ISO-8859-1 and the third could not. This shows that all
    // steps are encoded before the first one is written.
    QVERIFY(dlg.commandList().set(
        {command(QStringLiteral("坏"), {send(QStringLiteral("A")), wait(10), send(QStringLiteral("前进"))})}));
    MessageBoxes boxes;
    dlg.RunUserCommand(0);
    QTRY_COMPARE(boxes.count(), 1);
    QVERIFY2(boxes.last().text.contains(QStringLiteral("无法用本机的文字编码")), qPrintable(boxes.last().text));
    QCOMPARE(open.line.readUntilIdle(100, 300), QByteArray()); // not even its first step
    QVERIFY(!dlg.commandRunner().running());

    // With the port closed, the message of 发送.
    open.console.click(IDC_CLOSE);
    QVERIFY(dlg.commandList().set({command(QStringLiteral("好"), {send(QStringLiteral("A"))})}));
    dlg.RunUserCommand(0);
    QTRY_COMPARE(boxes.count(), 2);
    open.console.click(IDC_SEND);
    QTRY_COMPARE(boxes.count(), 3);
    // Box 1 came from the command and box 2 from the send button. A closed port has to read the
    // same from either place.
    QCOMPARE(boxes.shown()[1].text, boxes.shown()[2].text);
}

void CommandPanelTest::theChannelSequenceRunsAgainstTheSimulator()
{
    SimulatedLine rig;
    QVERIFY2(rig.started, qPrintable(rig.error));
    ConsoleFixture &console = rig.console;
    CTAMRIVODlg &dlg = console.dlg();
    console::CommandPanel &panel = dlg.commandPanel();
    // The panel is opened before it is filled in, and it starts empty because init removed the
    // kept commands.
    dlg.openCommandPanel();

    // Built in the panel's form, as a user builds it.
    panel.addCommand();
    panel.nameBox()->setText(QStringLiteral("信道 13"));
    QTableWidget *table = panel.stepTable();
    // The number is the entry in the step's kind list: 0 sends text and 3 expects a line. Each
    // command waits for its answer before the next is sent, and the restart in the middle lets the
    // final read show what the module kept.
    const QList<std::pair<int, QString>> steps{
        {0, QStringLiteral("AT+SETCHN 13")},       {3, QStringLiteral("^OK$")},
        {0, QStringLiteral("AT+SETPANID 0x2000")}, {3, QStringLiteral("^OK$")},
        {0, QStringLiteral("AT+RESTART")},         {3, QStringLiteral("ZigBee module ready")},
        {0, QStringLiteral("AT+GETCFG")},          {3, QStringLiteral("CHN=13;PANID=0x2000")},
    };
    for (int row = 0; row < steps.size(); ++row) {
        // A new command already has its first step, so rows are added only from the second one on.
        if (row > 0)
            panel.addStep();
        qobject_cast<QComboBox *>(table->cellWidget(row, 0))->setCurrentIndex(steps[row].first);
        table->item(row, 1)->setText(steps[row].second);
        // The time goes into every row, though only the expectations make use of it: a send has
        // nothing to wait for.
        table->item(row, 5)->setText(QStringLiteral("6000"));
    }
    // Takes what is typed in the form into the command list. The checks below read the list, so
    // they have to come after it.
    panel.keepEdits();
    const UserCommand kept = dlg.commandList().commands().constFirst();
    QCOMPARE(kept.name, QStringLiteral("信道 13"));
    QCOMPARE(kept.steps.size(), 8);
    QCOMPARE(kept.steps[7].kind, Kind::Expect);

    QTest::mouseClick(panel.sendButton(), Qt::LeftButton);
    // The line is real and the simulated module needs time to restart, so the limit is far above
    // what a single answer takes.
    QTRY_VERIFY_WITH_TIMEOUT(!dlg.commandRunner().running(), 20000);
    QVERIFY2(panel.statusLine()->text().contains(QStringLiteral("完成")), qPrintable(panel.statusLine()->text()));
    QVERIFY2(dlg.commandRunner().answer().contains(QStringLiteral("CHN=13;PANID=0x2000")),
             qPrintable(dlg.commandRunner().answer()));
}

void CommandPanelTest::aFileOfAtLinesGoesLineByLine()
{
    sim::Options options;
    // Has to be the same port number that openPort is given below.
    options.port = 1;
    QTemporaryDir dir;
    options.logFile = dir.filePath(QStringLiteral("sim.log"));
    sim::Simulator simulator(options);
    QString error;
    QVERIFY2(simulator.start(&error), qPrintable(error));
    // Declared after the simulator, so the console is destroyed first and the other end of the
    // line is still there while it closes.
    ConsoleFixture console;
    console.openPort(1);
    const QString path = dir.filePath(QStringLiteral("setup.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Its own line ends (the module takes none), and a blank line.
    file.write("AT+SETCHN 14\r\nAT+SETPANID 0x0ABC\n\nAT+GETCFG");
    file.close();

    console::CommandRunner &runner = console.dlg().commandRunner();
    runner.sendFile(path, {true, 30, {}});
    QTRY_VERIFY_WITH_TIMEOUT(!runner.running(), 10000);
    QVERIFY2(runner.status().contains(QStringLiteral("已发送")), qPrintable(runner.status()));
    // Each line was a command of its own, and the module answered each.
    QTRY_VERIFY(console.received().contains("+CFG:UART=0,115200,0;CHN=14;PANID=0x0ABC"));
    // Three commands, three OKs: the blank line was not sent as an empty command, and the last
    // line counts although it has no line end.
    QCOMPARE(console.received().count("OK"), 3);
}

// Cut short by another program midway (a log rotated, an editor's save):
// what went out is said to be no whole version of the file.
void CommandPanelTest::aFileChangedWhileItIsSentIsSaid()
{
    OpenLine open;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lines.txt"));
    QByteArray lines;
    for (int i = 0; i < 50; ++i)
        lines += "line " + QByteArray::number(i) + "\n";
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(lines);
    }
    MessageBoxes boxes; // the failure is said in a box, the panel being closed
    console::CommandRunner &runner = open.console.dlg().commandRunner();
    runner.sendFile(path, {true, 20, {}});
    QByteArray got;
    QTRY_VERIFY((got += open.line.readAvailable()).contains("line 2"));
    {
        QFile file(path);
        // ReadWrite keeps the content. WriteOnly would empty the file on opening, and resize would
        // then fill it up with zeros instead of cutting it down to its first 30 bytes.
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.resize(30));
    }
    QTRY_VERIFY_WITH_TIMEOUT(!runner.running(), 10000);
    QVERIFY2(
        runner.status().contains(QStringLiteral("在发送时被改动（开始时 %1 字节，现在 30 字节）").arg(lines.size())),
        qPrintable(runner.status()));
    QTRY_COMPARE(boxes.count(), 1);
}

void CommandPanelTest::periodicSendRepeatsUntilStoppedOrClosed()
{
    OpenLine open;
    CTAMRIVODlg &dlg = open.console.dlg();
    console::CommandRunner &runner = dlg.commandRunner();
    runner.run(command(QStringLiteral("心跳"), {send(QStringLiteral("P"))}, 1, 20));
    QCOMPARE(runner.activity(), console::CommandRunner::Activity::Periodic);
    // Five repeats show a real period and not just a first send. At 20 ms each they come well
    // within the limit.
    QVERIFY(open.line.readAtLeast(5, 5000).count('P') >= 5);
    runner.stop();
    // Checked without letting the event loop run, so stop has to take effect before it returns.
    QVERIFY(!runner.running());
    (void)open.line.readUntilIdle(60, 500);
    // The read before this one takes whatever was already on its way. From here 100 ms of silence
    // covers five periods of 20 ms.
    QCOMPARE(open.line.readUntilIdle(100, 300), QByteArray());

    // A command of one step written meanwhile goes between the repeats.
    runner.run(command(QStringLiteral("心跳"), {send(QStringLiteral("P"))}, 1, 20));
    runner.run(command(QStringLiteral("一次"), {send(QStringLiteral("X"))}));
    // Running X must not replace the periodic send, which is still active afterwards.
    QVERIFY(runner.running());
    QByteArray got;
    QTRY_VERIFY((got += open.line.readAvailable()).contains('X'));
    // Closing the port ends it.
    open.console.click(IDC_CLOSE);
    // Closing ends the periodic send within the click, so no timer is left that would write to a
    // closed port.
    QVERIFY(!runner.running());
    QVERIFY2(runner.status().contains(QStringLiteral("串口已关闭")), qPrintable(runner.status()));
}

void CommandPanelTest::escInTheConsoleStopsARunBeforeItEndsTheConsole()
{
    OpenLine open;
    CTAMRIVODlg &dlg = open.console.dlg();
    dlg.show();
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
    dlg.commandRunner().run(command(QStringLiteral("心跳"), {send(QStringLiteral("P"))}, 1, 20));
    QVERIFY(open.line.readAtLeast(2, 5000).count('P') >= 2);
    open.console.sendBox()->setFocus();
    QTest::keyClick(open.console.sendBox(), Qt::Key_Escape);
    QVERIFY(!dlg.commandRunner().running());
    // The same key would close the dialog if nothing were running, so the first press must be used
    // up by the stop.
    QVERIFY(dlg.isVisible());
    QVERIFY2(open.console.receiveView()->text().contains(QStringLiteral("Esc 停止了“心跳”")),
             qPrintable(open.console.receiveView()->text()));
    (void)open.line.readUntilIdle(60, 500);
    QCOMPARE(open.line.readUntilIdle(100, 300), QByteArray());
    // With nothing running, Esc ends the console as it always does.
    QTest::keyClick(open.console.sendBox(), Qt::Key_Escape);
    QVERIFY(!dlg.isVisible());
    QCOMPARE(dlg.result(), int(QDialog::Rejected));
}

namespace {

// Finds a button by its full label, with the & of its mnemonic included. Returns null when there
// is none, which the caller checks before using it.
QPushButton *buttonOf(QWidget &window, const QString &text)
{
    for (QPushButton *button : window.findChildren<QPushButton *>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

} // namespace

void CommandPanelTest::aRemovedCommandSaysWhichKeysMovedAndComesBack()
{
    OpenLine open;
    CTAMRIVODlg &dlg = open.console.dlg();
    QVERIFY(dlg.commandList().set({command(QStringLiteral("一"), {send(QStringLiteral("ONE"))}),
                                   command(QStringLiteral("二"), {send(QStringLiteral("TWO"))}),
                                   command(QStringLiteral("三"), {send(QStringLiteral("THREE"))})}));
    console::CommandPanel &panel = dlg.commandPanel();
    dlg.openCommandPanel();
    QVERIFY(QTest::qWaitForWindowActive(&panel));
    QPushButton *remove = buttonOf(panel, QStringLiteral("删除(&D)"));
    QPushButton *undo = buttonOf(panel, QStringLiteral("撤消删除(&U)"));
    QVERIFY(remove && undo);
    // There is nothing to take back until something has been removed.
    QVERIFY(!undo->isEnabled());
    panel.select(0);
    QTest::mouseClick(remove, Qt::LeftButton);
    QCOMPARE(dlg.commandList().commands().size(), 2);
    // Removing the first command moves "二" from F2 to F1. The panel says so, because a key the
    // user knows now sends something else.
    QVERIFY2(panel.statusLine()->text().contains(QStringLiteral("F 键各前移一位（“二”现在是 F1）")),
             qPrintable(panel.statusLine()->text()));
    auto *list = panel.findChild<QListWidget *>();
    list->setFocus();
    QTest::keyClick(list, Qt::Key_F1);
    KELVARO_COMPARE_READ(open.line, "TWO");
    // Taken back: the command in its place, and every key as it was.
    QTest::mouseClick(undo, Qt::LeftButton);
    QCOMPARE(dlg.commandList().commands().size(), 3);
    QCOMPARE(dlg.commandList().commands()[0].name, QStringLiteral("一"));
    // One removal can be taken back once; after that the button is off again.
    QVERIFY(!undo->isEnabled());
    list->setFocus();
    QTest::keyClick(list, Qt::Key_F1);
    KELVARO_COMPARE_READ(open.line, "ONE");
    // F3 is tried as well because THREE had moved to F2, so the keys behind the restored command
    // must have moved back too.
    QTest::keyClick(list, Qt::Key_F3);
    KELVARO_COMPARE_READ(open.line, "THREE");
}

// The panel as it opens: a command's text fits its column (it was 35 pixels,
// "AT…"), and a wait step's line end and checksum are greyed.
void CommandPanelTest::aStepsContentHasRoomAndAWaitNoSendingChoices()
{
    // No port is opened, since the test only looks at the form.
    ConsoleFixture console;
    CTAMRIVODlg &dlg = console.dlg();
    QVERIFY(dlg.commandList().set(
        {command(QStringLiteral("设置"), {send(QStringLiteral("AT+SETPANID 0x2000")), wait(20)})}));
    console::CommandPanel &panel = dlg.commandPanel();
    dlg.openCommandPanel();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    panel.select(0);
    QTableWidget *steps = panel.stepTable();
    const int content = steps->columnWidth(1);
    QVERIFY2(content >= steps->fontMetrics().horizontalAdvance(QStringLiteral("AT+SETPANID 0x2000")) + 8,
             qPrintable(QString::number(content)));
    // Columns 2 to 4 are the sending choices: line end, checksum and byte order. Row 0 is the send
    // and row 1 the wait.
    for (int column : {2, 3, 4}) {
        QVERIFY(steps->cellWidget(0, column)->isEnabled() || column == 4); // the order waits for a checksum
        QVERIFY(!steps->cellWidget(1, column)->isEnabled());
    }
}

void CommandPanelTest::commandsAreKeptAndABrokenFileIsSetAside()
{
    {
        // The scope destroys this console before the next one starts, so the command can only
        // reach the second one through the file.
        OpenLine open;
        QVERIFY(open.console.dlg().commandList().set({command(QStringLiteral("一"), {send(QStringLiteral("KEPT"))})}));
    }
    {
        // Kept, and their keys work before the panel is first opened.
        OpenLine open;
        open.console.dlg().show();
        QVERIFY(QTest::qWaitForWindowActive(&open.console.dlg()));
        QTest::keyClick(open.console.sendBox(), Qt::Key_F1);
        KELVARO_COMPARE_READ(open.line, "KEPT");
    }
    QFile file(console::CommandList::defaultPath());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // JSON cut off in the middle, as a write that was interrupted would leave it.
    file.write("{\"format\":\"kelvaro-commands\",\"version\":1,\"commands\":[{\"name\"");
    file.close();
    // Must exist before the console, because the message about the broken file comes up as the
    // console starts.
    MessageBoxes boxes;
    ConsoleFixture console;
    QTRY_COMPARE(boxes.count(), 1);
    QVERIFY2(boxes.last().text.contains(QStringLiteral(".bad")), qPrintable(boxes.last().text));
    // The console starts with an empty list, while the broken content stays available under the
    // .bad name instead of being overwritten by the next save.
    QVERIFY(console.dlg().commandList().commands().isEmpty());
    QVERIFY(QFile::exists(console::CommandList::defaultPath() + QStringLiteral(".bad")));
}

KELVARO_TEST_MAIN(CommandPanelTest)
#include "tst_commandpanel.moc"
