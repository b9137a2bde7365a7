// The module panel: the module's answers as the panel reads them, the
// profile file, a conversation with a fake module on a fake clock, the
// received bytes as lines, and the real panel against the simulator.
#include "commands/ModuleAnswers.h"
#include "commands/ModuleCommands.h"
#include "console/ModuleJob.h"
#include "console/ModulePanel.h"
#include "console/ModulePlans.h"
#include "console/ModuleProfile.h"
#include "console/ReceivedLines.h"
#include "console/Remembered.h"
#include "resources/resource.h"
#include "serial/CommError.h"
#include "tests/support/ConsoleFixture.h"
#include "tests/support/DialogFields.h"
#include "tests/support/LineTests.h"
#include "tests/support/SimulatedLine.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/TestMain.h"
#include "tools/sim/Simulator.h"

#include <QComboBox>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

using namespace testing;
using commands::ModuleAnswer;
using commands::ModuleSettings;
using console::ModuleJob;

namespace {

// Fields in order: UART channel, baud rate, flow control, channel, PAN ID. The tests use it as the
// settings a plan starts from and also compare it with what a freshly started simulator reports,
// so it must stay equal to the simulator's factory settings.
const ModuleSettings kFactory{0, 115200, 0, 11, "0x1000"};

// The module's side of a conversation: what was written, and a write that fails.
struct FakePort final : ModuleJob::Port {
    // Throws before it records anything, so a refused command leaves no trace in the list. The row
    // with a closed port relies on that: it expects nothing written and one failed step carrying
    // this text.
    void write(const QByteArray &command) override
    {
        if (!refuse.isEmpty())
            throw CommError(refuse);
        written.append(command);
    }
    // Recorded in the same list as the commands, so comparing that one list also checks where the
    // reopening falls between them, such as after AT+SETUART and before AT+GETCFG.
    void reopenAt(int baudRate) override { written.append("reopen " + QByteArray::number(baudRate)); }
    QByteArrayList written;
    // Empty lets writes through; any other text becomes the CommError of each write.
    QString refuse;
};

// The expected texts hold Chinese, so the literals are decoded as UTF-8 explicitly.
QStringList texts(std::initializer_list<const char *> items)
{
    QStringList list;
    for (const char *item : items)
        list.append(QString::fromUtf8(item));
    return list;
}

// One event of a conversation: a line arriving, or the clock moving on.
struct Event {
    // Milliseconds on the job's clock, which the test starts at 0. It is a point in time, not a
    // delay after the event before, so a row's events must be in rising order.
    qint64 at;
    QByteArray line; // empty: only the clock moves
};

} // namespace

// The test tables keep their cells in QVariants, so a column's own types are declared to Qt's
// meta-type system. The macro has to stand at global scope and after the complete type.
Q_DECLARE_METATYPE(ModuleAnswer::Kind)
Q_DECLARE_METATYPE(QList<Event>)

class ModuleTest : public testing::LineTests {
    Q_OBJECT

private slots:
    // Qt Test runs the private slots in the order declared here. A slot ending in _data is not a
    // test itself: it fills the table for the slot of the same name, which then runs once per row.
    void answersAreReadAsTheModuleGivesThem_data();
    void answersAreReadAsTheModuleGivesThem();
    void profilesRoundTripAndBadFilesAreRefused_data();
    void profilesRoundTripAndBadFilesAreRefused();
    void aWriteChangesOnlyWhatChangedAndTheUartLast();
    void aConversationOnAFakeClock_data();
    void aConversationOnAFakeClock();
    void aValueThatDidNotTakeIsSaidWithWhatTheModuleHas();
    void linesAreWholeWhateverTheReads();
    void thePanelReadsWritesAndVerifiesAgainstTheSimulator();
    void anotherWriteMeanwhileIsNotTakenForAnAnswer();
    void aBannerWithoutALineEndDoesNotHideTheAnswer();
    void thePanelOpensAgainAtTheNextStartUnlessClosed();
    void aStartThatDidNotFinishReopeningReopensNothingNextTime();
    void aBatchWritesModuleAfterModule_data();
    void aBatchWritesModuleAfterModule();
    void aBatchPausesWhenItsLogFillsTheDisk();
    void aBatchFindsAModuleAtAnotherRate();
    void aProfileThatIsNoFileIsRefusedAtOnce();
    void aLoadedProfileIsKeptThroughAReadAndWritten();
};

// Each row is one line as it could come from the wire. Rows of kind None stand for lines the panel
// must pass over; for them, as for Ok and Ready, the detail is not compared and stays empty.
void ModuleTest::answersAreReadAsTheModuleGivesThem_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<ModuleAnswer::Kind>("kind");
    QTest::addColumn<QByteArray>("detail"); // the settings' PAN ID, or the reason
    using K = ModuleAnswer::Kind;
    QTest::newRow("settings") << QByteArray("+CFG:UART=0,115200,0;CHN=11;PANID=0x1000") << K::Settings
                              << QByteArray("0x1000");
    QTest::newRow("settings with CR") << QByteArray("+CFG:UART=1,9600,1;CHN=16;PANID=0x3FFE\r") << K::Settings
                                      << QByteArray("0x3FFE");
    QTest::newRow("OK") << QByteArray("OK") << K::Ok << QByteArray();
    QTest::newRow("OK with CR LF") << QByteArray("OK\r\n") << K::Ok << QByteArray();
    QTest::newRow("bare ERROR") << QByteArray("ERROR") << K::Error << QByteArray();
    // The reason is what follows the colon, without the space in between; a bare ERROR gives an
    // empty one.
    QTest::newRow("ERROR with reason") << QByteArray("ERROR: channel 11-16") << K::Error << QByteArray("channel 11-16");
    QTest::newRow("ready") << QByteArray("ZigBee module ready") << K::Ready << QByteArray();
    QTest::newRow("an echo") << QByteArray("AT+SETCHN 13") << K::None << QByteArray();
    QTest::newRow("the car's telemetry") << QByteArray(
        R"({"Car":"Status","Left":250,"Motion":"Forward","Right":250,"TimeLeft":1000})")
                                         << K::None << QByteArray();
    // The whole line has to be OK. A match anywhere in the line would let other text finish a
    // command that was not answered.
    QTest::newRow("OK within a line") << QByteArray("NOT OK") << K::None << QByteArray();
    // Settings count only when complete. With the PAN ID missing the line is None, not settings
    // with a field left at some default.
    QTest::newRow("settings cut short") << QByteArray("+CFG:UART=0,115200,0;CHN=11") << K::None << QByteArray();
    QTest::newRow("settings with a letter")
        << QByteArray("+CFG:UART=0,11520x,0;CHN=11;PANID=0x1000") << K::None << QByteArray();
    QTest::newRow("a PAN ID that is none")
        << QByteArray("+CFG:UART=0,115200,0;CHN=11;PANID=1000") << K::None << QByteArray();
    // 1152000000 is still below the int maximum of 2147483647, so the conversion alone would not
    // turn it down; the parser has to limit the number itself.
    QTest::newRow("a huge number") << QByteArray("+CFG:UART=0,1152000000,0;CHN=11;PANID=0x1000") << K::None
                                   << QByteArray();
    QTest::newRow("empty") << QByteArray() << K::None << QByteArray();
}

void ModuleTest::answersAreReadAsTheModuleGivesThem()
{
    QFETCH(QByteArray, line);
    QFETCH(ModuleAnswer::Kind, kind);
    QFETCH(QByteArray, detail);
    const ModuleAnswer answer = commands::parseModuleAnswer(line);
    QCOMPARE(answer.kind, kind);
    // The PAN ID stands for the settings here: it is the last field of the line, so it comes out
    // right only if the parser got through the fields before it.
    if (kind == ModuleAnswer::Kind::Settings)
        QCOMPARE(answer.settings.panId, detail);
    if (kind == ModuleAnswer::Kind::Error)
        QCOMPARE(answer.reason, detail);
}

void ModuleTest::profilesRoundTripAndBadFilesAreRefused_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("refusal"); // empty: loads
    // The test compares each profile that loads with these same values, written out again there.
    // Change both together.
    const ModuleSettings settings{1, 57600, 1, 13, "0x2000"};
    QTest::newRow("as saved") << console::moduleProfileBytes(settings) << QString();
    QTest::newRow("version 1 by hand") << QByteArray(
        R"({"format":"kelvaro-module-profile","version":1,"uartChannel":1,"baudRate":57600,)"
        R"("flowControl":1,"channel":13,"panId":"0x2000"})")
                                       << QString();
    // Nothing but format and version is in this file, yet the refusal has to speak of a newer
    // console. The version must therefore be judged before the fields are looked for, or the user
    // would read about a missing field instead.
    QTest::newRow("a later version") << QByteArray(R"({"format":"kelvaro-module-profile","version":2})")
                                     << QStringLiteral("较新的控制台");
    QTest::newRow("a version that is a text") << QByteArray(R"({"format":"kelvaro-module-profile","version":"1"})")
                                              << QStringLiteral("“version”应是 1 至 1 的整数，不是 \"1\"");
    QTest::newRow("version 0") << QByteArray(R"({"format":"kelvaro-module-profile","version":0})")
                               << QStringLiteral("不是 0");
    QTest::newRow("not JSON") << QByteArray("channel=13") << QStringLiteral("不是模块配置文件");
    QTest::newRow("an array") << QByteArray("[1,2]") << QStringLiteral("不是一个 JSON 对象");
    QTest::newRow("another format") << QByteArray(R"({"format":"x","version":1})") << QStringLiteral("format");
    // A number in quotes is refused, not converted, although "1" would convert without loss.
    QTest::newRow("a string for a number")
        << QByteArray(R"({"format":"kelvaro-module-profile","version":1,"uartChannel":"1","baudRate":57600,)"
                      R"("flowControl":1,"channel":13,"panId":"0x2000"})")
        << QStringLiteral("不是数字");
    // The module's channels run from 11 to 16, as its own ERROR text says. Refusing 26 while
    // loading keeps it out of the form, before any command is sent.
    QTest::newRow("a channel the module refuses")
        << QByteArray(R"({"format":"kelvaro-module-profile","version":1,"uartChannel":1,"baudRate":57600,)"
                      R"("flowControl":1,"channel":26,"panId":"0x2000"})")
        << QStringLiteral("信道 26");
    // One above 0x3FFE, which the table of answers accepts as a PAN ID, so this row pins the upper
    // bound exactly.
    QTest::newRow("a PAN ID past the top")
        << QByteArray(R"({"format":"kelvaro-module-profile","version":1,"uartChannel":1,"baudRate":57600,)"
                      R"("flowControl":1,"channel":13,"panId":"0x3FFF"})")
        << QStringLiteral("0x3FFF");
    // 102400 blanks are no JSON either, but the expected reason is the size, so the size has to be
    // checked before the text is parsed.
    QTest::newRow("huge") << QByteArray(100 * 1024, ' ') << QStringLiteral("文件太大");
}

void ModuleTest::profilesRoundTripAndBadFilesAreRefused()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, refusal);
    QString why;
    const std::optional<ModuleSettings> loaded = console::parseModuleProfile(file, &why);
    if (refusal.isEmpty()) {
        QVERIFY2(loaded, qPrintable(why));
        QCOMPARE(*loaded, (ModuleSettings{1, 57600, 1, 13, "0x2000"}));
    } else {
        QVERIFY(!loaded);
        // Only a telling part of the message is compared, so its wording can change around that
        // part; on failure the full message is printed.
        QVERIFY2(why.contains(refusal), qPrintable(why));
    }
}

// Checks the steps a plan consists of without running them. A plan holds commands just for
// settings that differ, and ends with AT+GETCFG so that there is something to verify against.
void ModuleTest::aWriteChangesOnlyWhatChangedAndTheUartLast()
{
    // Flattens the steps to text, with a reopening spelled as FakePort spells it, so order and
    // content are checked in one comparison.
    const auto commandsOf = [](const QList<ModuleJob::Step> &steps) {
        QByteArrayList out;
        for (const ModuleJob::Step &step : steps)
            out.append(step.kind == ModuleJob::Step::Kind::Reopen ? "reopen " + QByteArray::number(step.baudRate)
                                                                  : step.command);
        return out;
    };
    ModuleSettings target = kFactory;
    target.panId = "0x1000"; // the same number in the module's spelling
    // Even with nothing to change the plan is not empty: the reading at the end remains.
    QCOMPARE(commandsOf(console::writePlan(kFactory, target)), QByteArrayList{"AT+GETCFG"});
    target = {1, 57600, 0, 13, "0x2000"};
    // The UART command comes last because the module's rate changes with it. Sent first, it would
    // leave the channel and PAN ID commands going out at the old rate. The port is reopened at
    // 57600 before AT+GETCFG for the same reason.
    QCOMPARE(commandsOf(console::writePlan(kFactory, target)),
             (QByteArrayList{commands::setChannel(13), commands::setPanId("0x2000"), commands::setUart(1, 57600, 0),
                             "reopen 57600", "AT+GETCFG"}));
    target = kFactory;
    target.flowControl = 1; // the rate stays: no reopening
    // AT+SETUART carries channel, rate and flow control together, so changing one of them sends
    // all three, the unchanged 115200 included.
    QCOMPARE(commandsOf(console::writePlan(kFactory, target)),
             (QByteArrayList{commands::setUart(0, 115200, 1), "AT+GETCFG"}));
}

// Each row gives a plan, the lines and clock ticks fed to it, and what must come of it: the
// commands written in order and one result per step that ran. A step that was not reached has no
// result.
void ModuleTest::aConversationOnAFakeClock_data()
{
    QTest::addColumn<QList<ModuleJob::Step>>("steps");
    QTest::addColumn<QList<Event>>("events");
    QTest::addColumn<QByteArrayList>("written");
    QTest::addColumn<QStringList>("results"); // "ok: said" or "fail: said", per step that ran
    QTest::addColumn<QString>("failure"); // a write that throws this, from the start

    const ModuleSettings target{0, 115200, 0, 13, "0x2000"};
    const QList<ModuleJob::Step> write = console::writePlan(kFactory, target);
    const QByteArray settingsNow = "+CFG:UART=0,115200,0;CHN=13;PANID=0x2000";
    // The settings line at 30 does not end the reading; the OK at 31 does. The settings are held
    // until then.
    QTest::newRow("each answered") << write << QList<Event>{{10, "OK"}, {20, "OK"}, {30, settingsNow}, {31, "OK"}}
                                   << QByteArrayList{"AT+SETCHN 13", "AT+SETPANID 0x2000", "AT+GETCFG"}
                                   << texts({"ok: OK", "ok: OK", "ok: OK"}) << QString();
    // The module is alive if it says ERROR, so the PAN ID and the reading still go ahead. Silence
    // is treated differently, as the next row shows.
    QTest::newRow("an ERROR ends only its step")
        << write << QList<Event>{{10, "ERROR: channel 11-16"}, {20, "OK"}, {30, settingsNow}, {31, "OK"}}
        << QByteArrayList{"AT+SETCHN 13", "AT+SETPANID 0x2000", "AT+GETCFG"}
        << texts({"fail: 模块回答 ERROR：channel 11-16", "ok: OK", "ok: OK"}) << QString();
    // The OK at 10 ends the first step and sends the second command, whose 1000 ms run from there
    // to 1010. The tick at 1009 must change nothing and the one at 1011 must fail the step.
    // AT+GETCFG is not written after that.
    QTest::newRow("no answer ends the job at its deadline")
        << write << QList<Event>{{10, "OK"}, {1009, {}}, {1011, {}}}
        << QByteArrayList{"AT+SETCHN 13", "AT+SETPANID 0x2000"} << texts({"ok: OK", "fail: 模块 1000 毫秒内没有回答"})
        << QString();
    QTest::newRow("echoes and telemetry are passed over")
        << console::readPlan()
        << QList<Event>{{1, "AT+GETCFG"}, {2, R"({"Car":"Status","Left":250})"}, {3, settingsNow}, {4, "OK"}}
        << QByteArrayList{"AT+GETCFG"} << texts({"ok: OK"}) << QString();
    // An OK normally ends a step well, but a reading without settings has learned nothing and must
    // count as failed.
    QTest::newRow("OK without the settings")
        << console::readPlan() << QList<Event>{{1, "OK"}} << QByteArrayList{"AT+GETCFG"}
        << texts({"fail: 模块回答 OK，但没有给出设置"}) << QString();
    QTest::newRow("a restart waits for the module to be up")
        << console::restartPlan() << QList<Event>{{1, "OK"}, {600, "ZigBee module ready"}}
        << QByteArrayList{"AT+RESTART"} << texts({"ok: 模块已重启"}) << QString();
    // The 5000 ms count from the command at 0, not from the OK at 1: counted from the OK, only
    // 4999 would have passed at this tick and the job would still be waiting. A tick exactly on
    // the limit already ends the step.
    QTest::newRow("a restart that never ends")
        << console::restartPlan() << QList<Event>{{1, "OK"}, {5000, {}}} << QByteArrayList{"AT+RESTART"}
        << texts({"fail: 模块回答了 OK，但 5000 毫秒内没有重启完毕"}) << QString();
    // Three steps but only two are answered by the module: reopening needs no line and gives its
    // result by itself, after which AT+GETCFG goes out at once. The blank at the end of the
    // AT+SETUART text belongs to the command.
    QTest::newRow("a baud change reopens before the read")
        << console::writePlan(kFactory, {0, 57600, 0, 11, "0x1000"})
        << QList<Event>{{5, "OK"}, {10, "+CFG:UART=0,57600,0;CHN=11;PANID=0x1000"}, {11, "OK"}}
        << QByteArrayList{"AT+SETUART 0 57600 0 ", "reopen 57600", "AT+GETCFG"}
        << texts({"ok: OK", "ok: 串口已按 57600 波特重新打开", "ok: OK"}) << QString();
    // The very first write throws, so the job is over inside start(). The OK that still arrives at
    // 1 must not add a second result.
    QTest::newRow("a port that is closed") << console::readPlan() << QList<Event>{{1, "OK"}} << QByteArrayList{}
                                           << texts({"fail: 串口没有打开"}) << QStringLiteral("串口没有打开");
}

void ModuleTest::aConversationOnAFakeClock()
{
    QFETCH(QList<ModuleJob::Step>, steps);
    QFETCH(QList<Event>, events);
    QFETCH(QByteArrayList, written);
    QFETCH(QStringList, results);
    QFETCH(QString, failure);
    FakePort port;
    // Has to be set before start(), which already writes the first command.
    port.refuse = failure;
    ModuleJob job(port, steps);
    job.start(0);
    for (const Event &event : events) {
        // An event without text advances the clock only; deadlines are noticed in tick(), so a
        // silent module needs these events for its step to end.
        if (event.line.isEmpty())
            job.tick(event.at);
        else
            job.line(event.line, event.at);
    }
    QCOMPARE(port.written, written);
    QStringList said;
    for (const ModuleJob::Result &result : job.results())
        said.append((result.ok ? u"ok: "_qs : u"fail: "_qs) + result.said);
    QCOMPARE(said, results);
    // Holds for the failing rows too: a job that fails must end, not hang waiting for more.
    QVERIFY(job.finished());
}

// An OK means the module accepted a command, not that the value is in place. verifyWrite()
// therefore compares the target with the settings read back, for the settings that differ from the
// earlier ones.
void ModuleTest::aValueThatDidNotTakeIsSaidWithWhatTheModuleHas()
{
    const ModuleSettings target{0, 115200, 0, 13, "0x2000"};
    FakePort port;
    ModuleJob job(port, console::writePlan(kFactory, target));
    job.start(0);
    // The module says OK to both commands, then reports channel 13 as asked but still PAN ID
    // 0x1000 where 0x2000 was wanted.
    for (const char *answer : {"OK", "OK", "+CFG:UART=0,115200,0;CHN=13;PANID=0x1000", "OK"})
        job.line(answer, 1);
    QVERIFY(job.succeeded()); // every step answered as it should
    const QList<console::Verification> verified = console::verifyWrite(kFactory, target, job);
    // Channel and PAN ID differ from the factory settings, so there are two entries, in the order
    // they were written. The UART was not changed and gets none.
    QCOMPARE(verified.size(), 2);
    QCOMPARE(verified[0].setting, console::ModuleSetting::Channel);
    QVERIFY(verified[0].ok);
    QCOMPARE(verified[1].setting, console::ModuleSetting::PanId);
    QVERIFY(!verified[1].ok);
    QCOMPARE(verified[1].said, QStringLiteral("OK；模块报告的仍是 0x1000"));

    // Not read back: nothing is verified, and each says so.
    ModuleJob unanswered(port, console::writePlan(kFactory, target));
    unanswered.start(0);
    // The channel is answered at 1; the tick at 5000 is then far past the 1000 ms allowed for the
    // PAN ID, so the job ends before its reading.
    unanswered.line("OK", 1);
    unanswered.tick(5000);
    const QList<console::Verification> unknown = console::verifyWrite(kFactory, target, unanswered);
    QCOMPARE(unknown.size(), 2);
    QVERIFY(!unknown[0].ok && !unknown[1].ok);
    // The answer to the command is kept in the message beside the missing reading, so an accepted
    // but unverified value can be told from a refused one.
    QCOMPARE(unknown[0].said, QStringLiteral("OK；没有读回"));
}

// Reads from a serial port break anywhere, so the lines must depend on the bytes alone. The bytes
// go through the receive log, as ReceivedLines takes them from there.
void ModuleTest::linesAreWholeWhateverTheReads()
{
    console::TextField held;
    base::TextCodec codec("UTF-8");
    console::FieldExchange exchange(codec);
    console::ReceiveLog log(held, exchange);
    console::ReceivedLines lines(log);
    QByteArrayList got;
    // An overlong line is reported with a flag; the test marks it and keeps four bytes, enough to
    // show it is the right line.
    connect(&lines, &console::ReceivedLines::line, this,
            [&](const QByteArray &text, bool cut) { got.append(cut ? "cut:" + text.left(4) : text); });
    // An answer split across reads, two in one read, CR alone, a NUL, an overlong line.
    for (const QByteArray &read :
         {QByteArray("+CFG:UART=0,11"), QByteArray("5200,0;CHN=11;PANID=0x1000\r"), QByteArray("\nOK\r\nZigBee"),
          QByteArray(" module ready\rO") + '\0' + "K\n", QByteArray(5000, 'x') + "\r\nOK\r\n"})
        log.receive(read, {});
    // The CR ending the second read and the LF opening the third are one line end, so no empty
    // line appears between them. The lone CR after "ready" ends a line too, the NUL inside O and K
    // is dropped, and the 5000 x come out once, as cut, without disturbing the OK after them.
    QCOMPARE(got,
             (QByteArrayList{"+CFG:UART=0,115200,0;CHN=11;PANID=0x1000", "OK", "ZigBee module ready", "OK", "cut:xxxx",
                             "OK"}));
}

// Walks one panel through reading, writing, filling the main window, a profile and a factory
// reset. The stages build on each other: later ones expect the module at channel 13, PAN ID 0x2000
// and 57600 baud.
void ModuleTest::thePanelReadsWritesAndVerifiesAgainstTheSimulator()
{
    sim::Options options;
    options.telemetryMs = 20; // the car's status between the answers
    SimulatedLine rig(options);
    QVERIFY2(rig.started, qPrintable(rig.error));
    sim::Simulator &simulator = rig.simulator;
    ConsoleFixture &console = rig.console;
    console::ModulePanel &panel = console.dlg().modulePanel();
    QSignalSpy finished(&panel, &console::ModulePanel::finished);

    panel.read();
    QTRY_COMPARE(finished.size(), 1);
    // Taking the signal out empties the spy, so each later wait for a size of 1 means a new job
    // has finished, not an old one.
    QCOMPARE(finished.takeFirst().at(0).toBool(), true);
    QCOMPARE(panel.readSettings(), std::optional<ModuleSettings>(kFactory));

    // Channel 13, PAN ID 0x2000 and 57600 baud: the port follows the module.
    panel.setFormSettings({0, 57600, 0, 13, "0x2000"});
    panel.write();
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 10000);
    QVERIFY2(finished.takeFirst().at(0).toBool(), qPrintable(panel.status()));
    QCOMPARE(simulator.module().settings().channel, 13);
    QCOMPARE(simulator.module().settings().panId, QByteArray("0x2000"));
    QCOMPARE(simulator.module().settings().baudRate, 57600);
    // Both ends are checked: the main window's selector shows the new rate and the line really
    // runs at it.
    QCOMPARE(testing::fields(console.dlg()).m_cboBaud->currentText(), QStringLiteral("57600"));
    QCOMPARE(simulator.lineBaudRate(), 57600);
    for (const char *setting :
         {"✓ 信道：已写入并核实", "✓ PAN ID：已写入并核实", "✓ 串口（通道、波特率、流控制）：已写入并核实"})
        QVERIFY2(panel.status().contains(QString::fromUtf8(setting)), qPrintable(panel.status()));
    // Every command it wrote shows in the receive view, the answers after it.
    const QString shown = console.receiveView()->text();
    QVERIFY(shown.contains(QStringLiteral("【模块设置 → AT+SETCHN 13】")));
    // indexOf() gives -1 for text that is not there, so this fails when the PAN ID command is
    // missing as well as when it comes too early.
    QVERIFY(shown.indexOf(QStringLiteral("【模块设置 → AT+SETPANID 0x2000】")) > shown.indexOf(u"AT+SETCHN 13"));

    // The console's own 配置ZigBee is what its buttons write, not the module's
    // state: it moves only when asked, and then its buttons write the module's values.
    QCOMPARE(console.selector(IDC_CHANNEL)->currentText(), QStringLiteral("11"));
    for (QPushButton *button : panel.findChildren<QPushButton *>()) {
        if (button->text().startsWith(QStringLiteral("填入主窗口")))
            button->click();
    }
    QCOMPARE(console.selector(IDC_CHANNEL)->currentText(), QStringLiteral("13"));
    QCOMPARE(console.selector(IDC_MODULEBAUD)->currentText(), QStringLiteral("57600"));
    QCOMPARE(console.lineEdit(IDC_PANID)->text(), QStringLiteral("0x2000"));
    QVERIFY2(panel.status().contains(QStringLiteral("已填入主窗口")), qPrintable(panel.status()));
    QSignalSpy handled(&simulator, &sim::Simulator::handled);
    // Earlier answers are already among the held bytes. Searching only behind this mark keeps an
    // old OK from passing as the answer to this click.
    const qsizetype heldBefore = console.heldBytes().size();
    console.click(IDC_SETCHN);
    QTRY_VERIFY(!handled.isEmpty());
    QCOMPARE(handled.first().first().toByteArray(), QByteArray("AT+SETCHN 13"));
    // Its answer in the console before the panel writes again: an OK still on
    // its way would be taken for the answer to the panel's next command.
    const QByteArray answer = handled.first().at(1).toByteArray();
    QTRY_VERIFY(console.heldBytes().mid(heldBefore).contains(answer));

    // A profile saved and loaded fills the form as changes to write.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("module.json"));
    panel.saveProfile(path);
    // Puts other values in the form first; otherwise the comparison after loading would pass even
    // if loading did nothing.
    panel.setFormSettings(kFactory);
    panel.loadProfile(path);
    QCOMPARE(panel.formSettings(), (ModuleSettings{0, 57600, 0, 13, "0x2000"}));

    panel.factoryReset();
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 5000);
    QCOMPARE(simulator.module().settings(), sim::ModuleModel::factorySettings());
}

void ModuleTest::anotherWriteMeanwhileIsNotTakenForAnAnswer()
{
    OpenLine rig; // a far end that answers nothing by itself
    auto &[line, console] = rig;
    console::ModulePanel &panel = console.dlg().modulePanel();
    QSignalSpy finished(&panel, &console::ModulePanel::finished);
    panel.read();
    // Waiting for the nine bytes makes sure the panel's command is out and its answer awaited
    // before the user's own command is clicked.
    QCOMPARE(line.readBytes(9), QByteArray("AT+GETCFG"));
    console.click(IDC_READCHN); // the user's own command, while the panel waits
    // The OK here belongs to the user's command. Taken for the panel's, it would end the reading
    // with the wrong outcome, so the job has to fail and name the other command.
    line.write("+CHN:11\r\nOK\r\n");
    QTRY_COMPARE(finished.size(), 1);
    QCOMPARE(finished.first().at(0).toBool(), false);
    QVERIFY2(panel.status().contains(QStringLiteral("等待回答时写出了另一条命令")), qPrintable(panel.status()));
    QVERIFY(!panel.readSettings());
}

// A device's banner without a line end, then 读取: the answer's line is the
// answer's, not the banner's tail.
void ModuleTest::aBannerWithoutALineEndDoesNotHideTheAnswer()
{
    OpenLine rig;
    auto &[line, console] = rig;
    console::ModulePanel &panel = console.dlg().modulePanel();
    QSignalSpy finished(&panel, &console::ModulePanel::finished);
    line.write("Kelvaro boot v1.2 ");
    // The banner must have arrived before the reading starts, or it would count as part of the
    // answer and the case would not be tested.
    QTRY_VERIFY(console.received().contains("boot"));
    panel.read();
    QCOMPARE(line.readBytes(9), QByteArray("AT+GETCFG"));
    // Joined to the banner, this line would begin with "Kelvaro boot" and not be recognised as
    // settings. Channel 12 is not the factory's 11, so the value checked below can only come from
    // this answer.
    line.write("+CFG:UART=0,115200,0;CHN=12;PANID=0x1000\r\nOK\r\n");
    QTRY_COMPARE(finished.size(), 1);
    QVERIFY2(finished.first().at(0).toBool(), qPrintable(panel.status()));
    QVERIFY(panel.readSettings());
    QCOMPARE(panel.readSettings()->channel, 12);
}

// Three consoles one after another stand for three starts of the program. The inner scopes matter:
// a console must be destroyed before the next is made, and what passes between them is
// console::remembered().
void ModuleTest::thePanelOpensAgainAtTheNextStartUnlessClosed()
{
    {
        ConsoleFixture console;
        QCoreApplication::processEvents(); // where it would open
        QVERIFY(!console.dlg().modulePanel().isVisible()); // as specified, until asked for
        console.dlg().OnSysCommand(IDM_MODULEPANEL, 0);
        QTRY_VERIFY(console.dlg().modulePanel().isVisible());
    } // the console ends with the panel open
    {
        ConsoleFixture console;
        QTRY_VERIFY(console.dlg().modulePanel().isVisible());
        console.dlg().modulePanel().close();
    }
    QVERIFY(!console::remembered().windowOpen(console::ModulePanel::windowName()));
    ConsoleFixture console;
    // Windows reopen from the event loop, so without running it first the check below would pass
    // even if the panel were about to open.
    QCoreApplication::processEvents();
    QVERIFY(!console.dlg().modulePanel().isVisible());
}

// A start that crashed while its windows opened again left its mark: the
// next start opens none of them, says so once, and the one after is as ever.
void ModuleTest::aStartThatDidNotFinishReopeningReopensNothingNextTime()
{
    const QString name = console::ModulePanel::windowName();
    // Both marks as a crashed start would leave them: a window to open, and a reopening begun but
    // not ended.
    console::remembered().setWindowOpen(name, true);
    console::remembered().setWindowsReopening(true);
    {
        ConsoleFixture console;
        QCoreApplication::processEvents();
        QVERIFY(!console.dlg().modulePanel().isVisible());
        QVERIFY2(console.receiveView()->text().contains(QStringLiteral("这次没有重新打开它们")),
                 qPrintable(console.receiveView()->text()));
        QVERIFY(!console::remembered().windowsReopening());
        // The panel is also forgotten as open, so the next start would not try it again by itself.
        // Opening it by hand below still works and records it anew.
        QVERIFY(!console::remembered().windowOpen(name));
        console.dlg().openModulePanel();
        QVERIFY(console.dlg().modulePanel().isVisible());
    }
    QVERIFY(console::remembered().windowOpen(name));
    ConsoleFixture console;
    // Checked before any events run: the mark has to be set before the first window opens, or a
    // crash while opening would go unnoticed.
    QVERIFY(console::remembered().windowsReopening()); // until they are open and painted
    QTRY_VERIFY(console.dlg().modulePanel().isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!console::remembered().windowsReopening(), 10000);
    QVERIFY(!console.receiveView()->text().contains(QStringLiteral("这次没有重新打开它们")));
}

void ModuleTest::aBatchWritesModuleAfterModule_data()
{
    QTest::addColumn<int>("modules");
    QTest::addColumn<int>("baudRate"); // of the profile; every module starts at 115200
    QTest::addColumn<QByteArray>("row"); // what each module's line says after its time, port and device
    // The fields are uart, channel, panId, result and an empty reason. The rate equals the
    // module's own, so no UART command is needed and its field is a dash. The refusing module's
    // line differs and is checked separately.
    QTest::newRow("20 at the factory rate, one refusing the PAN ID") << 20 << 115200 << QByteArray("-,ok,ok,pass,");
    QTest::newRow("3 set to another rate") << 3 << 57600 << QByteArray("ok,ok,ok,pass,");
}

// Modules plugged in one after another: a simulator started on COM1, and
// gone again once its line is in the log.
void ModuleTest::aBatchWritesModuleAfterModule()
{
    QFETCH(int, modules);
    QFETCH(int, baudRate);
    QFETCH(QByteArray, row);
    // Of 20 modules the one with index 7, the eighth, refuses its PAN ID; with 3 modules the -1
    // matches no index and all must pass.
    const int refusing = modules > 7 ? 7 : -1;
    ConsoleFixture console;
    console::ModulePanel &panel = console.dlg().modulePanel();
    const ModuleSettings profile{0, baudRate, 0, 14, "0x2222"};
    panel.setFormSettings(profile);
    QTemporaryDir folder;
    const QString log = folder.filePath(QStringLiteral("batch.csv"));
    // Started with nothing plugged in: the batch has to wait for a module to appear.
    QVERIFY(panel.startBatch(log));
    for (int n = 0; n < modules; ++n) {
        sim::Options options;
        options.port = 1;
        if (n == refusing)
            options.refuse = "AT+SETPANID";
        // On the heap so that reset() can unplug it at a chosen point, before the wait at the end
        // of the loop.
        auto plugged = std::make_unique<sim::Simulator>(options);
        const sim::Simulator &simulator = *plugged;
        QString error;
        QVERIFY2(plugged->start(&error), qPrintable(error));
        // Counts modules handled, failed ones included, so the loop also gets past the refusing
        // one.
        QTRY_COMPARE_WITH_TIMEOUT(panel.batch().modules(), n + 1, 10000);
        QTRY_VERIFY(!testing::fields(console.dlg()).m_comm.GetPortOpen()); // closed for the next
        // Holds for the refusing module too: its channel is written although its PAN ID is not.
        QVERIFY2(simulator.module().settings().channel == 14, qPrintable(panel.status()));
        QCOMPARE(simulator.module().settings().baudRate, baudRate);
        if (n != refusing)
            QCOMPARE(simulator.module().settings().panId, QByteArray("0x2222"));
        // Unplugged: the batch sees it go before the next comes (which may
        // get the same pseudo-terminal).
        plugged.reset();
        // Two looking intervals leave room for at least one look at the empty port. Without the
        // gap a new module on the same port could pass for the old one and not be written.
        QTest::qWait(2 * console::ModuleBatch::kLookEveryMs);
    }
    panel.stop();
    // 20 modules with one refusing give 19; 3 with none give 3.
    QCOMPARE(panel.batch().passed(), modules - (refusing >= 0 ? 1 : 0));

    QFile file(log);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Trimming drops the last line end, which would otherwise add an empty entry: 20 modules must
    // give 21 lines, the header included.
    const QByteArrayList lines = file.readAll().trimmed().split('\n');
    QCOMPARE(lines.size(), modules + 1);
    QCOMPARE(lines.first().trimmed(), QByteArray("time,port,device,uart,channel,panId,result,reason"));
    for (int n = 0; n < modules; ++n) {
        const QByteArray line = lines.at(n + 1).trimmed();
        const QByteArrayList fields = line.split(',');
        QCOMPARE(fields.at(1), QByteArray("COM1"));
        // The time and device vary from run to run, so the comparison starts at the fourth field,
        // uart.
        const QByteArray rest = fields.mid(3).join(',');
        if (n == refusing) {
            QVERIFY2(rest.startsWith("-,ok,fail,fail,"), line.constData());
            QVERIFY2(line.contains("ERROR"), line.constData());
        } else {
            QCOMPARE(rest, row);
        }
    }
}

// The console at 9600, a fresh module at its factory 115200: the batch says
// the rate it opens at, tries the module's others when it is silent, and
// writes the module at the rate it answered at.
void ModuleTest::aBatchFindsAModuleAtAnotherRate()
{
    ConsoleFixture console;
    auto *baud = qobject_cast<QComboBox *>(console.dlg().GetDlgItem(IDC_BAUD));
    // Chosen before the batch starts, as this is the rate the batch first opens the port at.
    baud->setCurrentIndex(baud->findText(QStringLiteral("9600")));
    console::ModulePanel &panel = console.dlg().modulePanel();
    panel.setFormSettings({0, 115200, 0, 15, "0x3333"});
    QTemporaryDir folder;
    QVERIFY(panel.startBatch(folder.filePath(QStringLiteral("batch.csv"))));
    sim::Options options;
    options.port = 1;
    sim::Simulator simulator(options);
    QString error;
    QVERIFY2(simulator.start(&error), qPrintable(error));
    // Allows longer than the other batch tests, because silence at 9600 has to be waited out
    // before another rate is tried.
    QTRY_COMPARE_WITH_TIMEOUT(panel.batch().modules(), 1, 20000);
    QVERIFY2(panel.status().contains(QStringLiteral("以 9600 波特打开")), qPrintable(panel.status()));
    QVERIFY2(panel.status().contains(QStringLiteral("模块在 115200 波特回答")), qPrintable(panel.status()));
    QCOMPARE(panel.batch().passed(), 1);
    QCOMPARE(simulator.module().settings().channel, 15);
    panel.stop();
}

// The log on a disk that fills: the module's result is said, the log keeps
// whole lines only, and the batch pauses instead of going on unrecorded.
void ModuleTest::aBatchPausesWhenItsLogFillsTheDisk()
{
    const SmallDisk disk(QStringLiteral("8k"));
    if (!disk.mounted())
        QSKIP("no small file system can be mounted here");
    ConsoleFixture console;
    console::ModulePanel &panel = console.dlg().modulePanel();
    panel.setFormSettings({0, 115200, 0, 14, "0x2222"});
    const QString log = disk.filePath(QStringLiteral("batch.csv"));
    // An earlier batch's log that ends just short of its page: the next line needs a new one.
    QByteArray earlier("time,port,device,uart,channel,panId,result,reason\r\n");
    while (earlier.size() < 4096 - 40)
        earlier += "2026-12-30T10:00:00.000,COM1,,-,-,-,pass,\r\n";
    {
        QFile file(log);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(earlier), earlier.size());
    }
    // Started while there is still room, so that the disk fills under a running batch.
    QVERIFY(panel.startBatch(log));
    {
        QFile filler(disk.filePath(QStringLiteral("filler")));
        // Unbuffered, so that each write reaches the file system at once and a full disk shows as
        // a short write in the loop below.
        QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray page(4096, 'f');
        while (filler.write(page) == page.size()) { }
        filler.write("f"); // the last few bytes a page left
    }
    sim::Options options;
    options.port = 1;
    sim::Simulator simulator(options);
    QString error;
    QVERIFY2(simulator.start(&error), qPrintable(error));
    // The test does not call stop(): the batch has to cease running by itself.
    QTRY_VERIFY2_WITH_TIMEOUT(!panel.batch().running(), qPrintable(panel.status()), 10000);
    // The module was written and counts, though its line could not be recorded; the status below
    // carries its result instead.
    QCOMPARE(panel.batch().modules(), 1);
    QVERIFY2(panel.status().contains(QStringLiteral("批量写入已暂停")), qPrintable(panel.status()));
    QVERIFY2(panel.status().contains(QString::fromLocal8Bit(std::strerror(ENOSPC))), qPrintable(panel.status()));
    QVERIFY2(panel.status().contains(QStringLiteral("COM1 的结果没有记下（通过）")), qPrintable(panel.status()));
    QFile file(log);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Byte for byte the earlier log: the 3 bytes that still fitted must not stay behind as the
    // start of a broken line.
    QCOMPARE(file.readAll(), earlier);
}

// A FIFO named as a profile would wait for a writer for good: it is refused
// at once, and so is a file far larger than any profile.
void ModuleTest::aProfileThatIsNoFileIsRefusedAtOnce()
{
    QTemporaryDir folder;
    ConsoleFixture console;
    console::ModulePanel &panel = console.dlg().modulePanel();
    const QString fifo = folder.filePath(QStringLiteral("module.json"));
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    panel.loadProfile(fifo);
    QVERIFY2(panel.status().contains(QStringLiteral("不是普通文件")), qPrintable(panel.status()));
    QFile huge(folder.filePath(QStringLiteral("huge.json")));
    QVERIFY(huge.open(QIODevice::WriteOnly));
    // Sets the length without writing 100 MiB of content. Only the size matters, as the file must
    // be refused for it.
    QVERIFY(huge.resize(100 * 1024 * 1024));
    huge.close();
    panel.loadProfile(huge.fileName());
    QVERIFY2(panel.status().contains(QStringLiteral("文件太大")), qPrintable(panel.status()));
}

// Loaded before any read: 读取 learns what the module has and keeps the
// profile in the form, marking what it changes, and 写入 writes it.
void ModuleTest::aLoadedProfileIsKeptThroughAReadAndWritten()
{
    SimulatedLine rig;
    QVERIFY2(rig.started, qPrintable(rig.error));
    sim::Simulator &simulator = rig.simulator;
    ConsoleFixture &console = rig.console;
    console::ModulePanel &panel = console.dlg().modulePanel();
    QSignalSpy finished(&panel, &console::ModulePanel::finished);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("module.json"));
    const ModuleSettings profile{0, 115200, 0, 14, "0x2468"};
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(console::moduleProfileBytes(profile));
    }
    panel.loadProfile(path);
    QCOMPARE(panel.formSettings(), profile);
    panel.read();
    QTRY_COMPARE(finished.size(), 1);
    // What the module has and what the form shows are held apart: the reading updates the first
    // and leaves the loaded values in the second, so their difference is what gets written.
    QCOMPARE(panel.readSettings(), std::optional<ModuleSettings>(kFactory));
    QCOMPARE(panel.formSettings(), profile); // kept
    panel.write();
    // The first signal was left in the spy, so the writing is the second one, at index 1.
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 2, 10000);
    QVERIFY2(finished.at(1).at(0).toBool(), qPrintable(panel.status()));
    QCOMPARE(simulator.module().settings().channel, 14);
    QCOMPARE(simulator.module().settings().panId, QByteArray("0x2468"));
}

// The class with Q_OBJECT is defined in a .cpp, so the moc output has to be included here, after
// the class.
KELVARO_TEST_MAIN(ModuleTest)
#include "tst_module.moc"
