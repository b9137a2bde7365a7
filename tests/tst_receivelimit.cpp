// Floods on real lines: what the receive view holds stays within its limit
// (the machine's memory, an address-space limit, a budget), with one notice
// of what it dropped and the end of what came whole; nothing aborts.
#include "resources/resource.h"
#include "serial/CommError.h"
#include "serial/PortDirectory.h"
#include "serial/PortMessages.h"
#include "tests/support/ConsoleFixture.h"
#include "tests/support/LineTests.h"
#include "tests/support/MessageBoxes.h"
#include "tests/support/ProcessStats.h"
#include "tests/support/Pty.h"
#include "tests/support/TestData.h"
#include "tests/support/TestMain.h"

#include "console/ReceiveLimit.h"
#include "console/ReceiveTools.h"
#include "textview/HexLines.h"
#include "textview/HexView.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <utility>

using namespace testing;
namespace msg = serial::messages;

namespace {

// How many bytes the console has taken in: those it holds past its notice line
// and those the notice says it dropped.
qint64 takenIn(ConsoleFixture &console)
{
    const QByteArray &held = console.heldBytes();
    static const QByteArray notice = QStringLiteral("【接收窗口只保留最近接收的内容：较早的 ").toUtf8();
    if (!held.startsWith(notice))
        return held.size();
    const qsizetype numberEnd = held.indexOf(' ', notice.size());
    return held.mid(notice.size(), numberEnd - notice.size()).toLongLong() + held.size() - (held.indexOf("\r\n") + 2);
}

// Writes bytes to the line while the console reads them, then waits until it
// has taken every one of them in.
void flood(Pty &line, ConsoleFixture &console, const QByteArray &bytes)
{
    constexpr qsizetype kChunk = 64 * 1024;
    for (qsizetype at = 0; at < bytes.size(); at += kChunk)
        line.write(bytes.sliced(at, std::min(kChunk, bytes.size() - at)));
    QTRY_COMPARE_WITH_TIMEOUT(takenIn(console), bytes.size(), 60000);
}

// Runs the test function in a child process with env added, where the child
// runs the function's other half (it sees KELVARO_TEST_UNDER_RLIMIT); its output.
QByteArray runInChild(const QString &function, const QList<QPair<QString, QString>> &env = {})
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("KELVARO_TEST_UNDER_RLIMIT"), QStringLiteral("1"));
    for (const auto &[name, value] : env)
        environment.insert(name, value);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {function});
    if (!child.waitForFinished(240000))
        return "the child did not finish";
    const QByteArray output = child.readAll();
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return "the child failed: " + output;
    return output;
}

// Lets the process take at most extra bytes of address space beyond what it has now.
bool limitAddressSpace(quint64 extra)
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return false;
    const quint64 used = statm.readAll().split(' ').value(0).toULongLong() * quint64(sysconf(_SC_PAGESIZE));
    const rlimit limit{used + extra, RLIM_INFINITY};
    return setrlimit(RLIMIT_AS, &limit) == 0;
}

constexpr qsizetype kSmallestKept = 1024 * 1024;

// What the console holds past its limit (or within at most limit, where the
// console measured its own): one notice line, then the end of what
// came, whole from a character on; the view, a copy of it all and a pull agree.
void checkHeldAfterFlood(ConsoleFixture &console, const QByteArray &sent, qsizetype limit, bool withScreen = true)
{
    const QByteArray held = console.heldBytes();
    QVERIFY2(held.size() <= limit, qPrintable(QStringLiteral("%1 > %2").arg(held.size()).arg(limit)));
    const qsizetype noticeEnd = held.indexOf("\r\n") + 2;
    const QString notice = QString::fromUtf8(held.first(noticeEnd));
    static const QRegularExpression dropped(
        QStringLiteral("^【接收窗口只保留最近接收的内容：较早的 (\\d+) 字节已丢弃"));
    const QRegularExpressionMatch match = dropped.match(notice);
    QVERIFY2(match.hasMatch(), qPrintable(notice));
    QCOMPARE(held.count("【接收窗口只保留"), 1); // said once
    const QByteArray body = held.sliced(noticeEnd);
    QVERIFY(sent.endsWith(body));
    QVERIFY(body.size() >= (withScreen ? limit / 2 : kSmallestKept));
    QCOMPARE(match.captured(1).toLongLong(), sent.size() - body.size());
    QVERIFY(
        !QString::fromUtf8(body.first(std::min<qsizetype>(body.size(), 8))).startsWith(QChar::ReplacementCharacter));
    if (!withScreen)
        return;

    textview::MultiLineEdit *view = console.receiveView();
    QCOMPARE(view->text(), QString::fromUtf8(held));
    view->setFocus();
    QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), view->text());
    console.dlg().PullFields();
    QCOMPARE(console.received(), held);
}

} // namespace

class ReceiveLimitTest : public testing::LineTests {
    Q_OBJECT

private slots:
    void receiveLimitFollowsTheMachine_data();
    void receiveLimitFollowsTheMachine();
    void receiveTextStaysWithinItsLimit_data();
    void receiveTextStaysWithinItsLimit();
    void floodUnderAnAddressSpaceLimitDoesNotAbort();
    void residentMemoryStaysWithinTheBudget_data();
    void residentMemoryStaysWithinTheBudget();
    void hexSaveAndCopyStayWithinTheBudget();

private:
    void floodUnderAnAddressSpaceLimitHere();
    void hexSaveAndCopyStayWithinTheBudgetHere();
    void residentMemoryStaysWithinTheBudgetHere();
};

void ReceiveLimitTest::receiveLimitFollowsTheMachine_data()
{
    constexpr quint64 kGiB = 1024 * 1024 * 1024;
    constexpr quint64 kNone = std::numeric_limits<quint64>::max();
    QTest::addColumn<quint64>("physical");
    QTest::addColumn<quint64>("processLimit");
    QTest::addColumn<quint64>("used");
    QTest::addColumn<quint64>("configured");
    QTest::addColumn<qint64>("budget");
    QTest::newRow("a quarter of the machine") << 24 * kGiB << kNone << kGiB << quint64(0) << qint64(6 * kGiB);
    QTest::newRow("an address space limit") << 24 * kGiB << 4 * kGiB << kGiB << quint64(0) << qint64(3 * kGiB / 2);
    QTest::newRow("a limit already used up") << 24 * kGiB << kGiB << 2 * kGiB << quint64(0) << qint64(384 * 1024);
    QTest::newRow("configured") << 24 * kGiB << kNone << kGiB << 96 * 1024 * 1024ull << qint64(96 * 1024 * 1024);
    QTest::newRow("configured, but the limit is lower")
        << 24 * kGiB << 2 * kGiB << kGiB << 8 * kGiB << qint64(kGiB / 2);
    QTest::newRow("memory not known") << quint64(0) << quint64(0) << quint64(0) << quint64(0) << qint64(kGiB);
}

void ReceiveLimitTest::receiveLimitFollowsTheMachine()
{
    QFETCH(quint64, physical);
    QFETCH(quint64, processLimit);
    QFETCH(quint64, used);
    QFETCH(quint64, configured);
    QTEST(console::receiveBudgetFor(physical, processLimit, used, configured), "budget");
}

void ReceiveLimitTest::receiveTextStaysWithinItsLimit_data()
{
    QTest::addColumn<QByteArray>("sent");
    constexpr qsizetype kSent = 1536 * 1024;
    QTest::newRow("lines") << numberedByteLines(kSent);
    QTest::newRow("one endless line") << pattern(kSent);
    QTest::newRow("an endless line of Chinese") << QStringLiteral("串口数据位停止位").toUtf8().repeated(kSent / 24);
}

void ReceiveLimitTest::receiveTextStaysWithinItsLimit()
{
    QFETCH(QByteArray, sent);
    qputenv("KELVARO_RECEIVE_LIMIT_MB", "1");
    QCOMPARE(console::receiveBudgetBytes(), 1024 * 1024);
    const qsizetype limit = 1024 * 1024 / console::kMemoryPerHeldByte; // the most bytes it can hold
    Pty line;
    line.publishAs(1);
    ConsoleFixture console;
    MessageBoxes boxes;
    console.openPort(1);

    flood(line, console, sent);
    qunsetenv("KELVARO_RECEIVE_LIMIT_MB");
    checkHeldAfterFlood(console, sent, limit);
    QCOMPARE(boxes.count(), 0);

    console.click(IDC_CLEAR); // a new text, without the notice
    line.write("after");
    QTRY_COMPARE(console.received(), QByteArray("after"));
}

// With its address space limited (prlimit --as=...), the console's limit follows,
// so that a flood never ends in an abort that loses every byte. The limit is
// set in a child process, which runs the test's other half.
void ReceiveLimitTest::floodUnderAnAddressSpaceLimitDoesNotAbort()
{
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("AddressSanitizer reserves terabytes of address space: no limit fits it");
#endif
    if (qEnvironmentVariableIsSet("KELVARO_TEST_UNDER_RLIMIT")) {
        floodUnderAnAddressSpaceLimitHere();
        return;
    }
    const QByteArray output = runInChild(QStringLiteral("floodUnderAnAddressSpaceLimitDoesNotAbort"));
    QVERIFY2(output.contains("PASS   : ReceiveLimitTest::floodUnderAnAddressSpaceLimitDoesNotAbort()"),
             output.constData());
}

void ReceiveLimitTest::floodUnderAnAddressSpaceLimitHere()
{
    // 512 MiB beyond what the program uses now, with the flood made; it is
    // more than the console could hold in that without its limit.
    const QByteArray sent = numberedByteLines(128 * 1024 * 1024);
    QVERIFY(limitAddressSpace(512ULL * 1024 * 1024));
    const qsizetype held = console::receiveBudgetBytes() / console::kMemoryPerHeldByte;
    QVERIFY(held <= 256 * 1024 * 1024 / console::kMemoryPerHeldByte);

    Pty line;
    line.publishAs(1);
    ConsoleFixture console; // measures its limit once the window runs: less than held
    MessageBoxes boxes;
    console.openPort(1);
    flood(line, console, sent);
    checkHeldAfterFlood(console, sent, held, false);
    QCOMPARE(boxes.count(), 0);
}

namespace {

constexpr int kBudgetMiB = 48;

} // namespace

void ReceiveLimitTest::residentMemoryStaysWithinTheBudget_data()
{
    // One line, repeated: its text without the break, and the break.
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("bare LF") << QByteArray("\n");
    QTest::newRow("bare CR LF") << QByteArray("\r\n");
    QTest::newRow("OK CR LF") << QByteArray("OK\r\n");
    QTest::newRow("10 bytes") << QByteArray("0123456789\n");
    QTest::newRow("80 bytes") << QByteArray(78, 'x') + "\r\n";
    QTest::newRow("1000 bytes") << QByteArray(998, 'y') + "\r\n";
    QTest::newRow("no line break") << QByteArray(1000, 'z');
}

// Whatever the lines are like, what the console holds of them stays within the
// memory it was given: the peak resident memory grows by less than the budget
// (KELVARO_RECEIVE_LIMIT_MB), and an address-space limit just above it is
// never reached.
void ReceiveLimitTest::residentMemoryStaysWithinTheBudget()
{
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("AddressSanitizer's shadow memory is resident too: the budget cannot be measured");
#endif
    QFETCH(QByteArray, line);
    if (qEnvironmentVariableIsSet("KELVARO_TEST_UNDER_RLIMIT")) {
        residentMemoryStaysWithinTheBudgetHere();
        return;
    }
    const QString function =
        QStringLiteral("residentMemoryStaysWithinTheBudget:%1").arg(QString::fromLatin1(QTest::currentDataTag()));
    const QByteArray output =
        runInChild(function, {{QStringLiteral("KELVARO_RECEIVE_LIMIT_MB"), QString::number(kBudgetMiB)}});
    QVERIFY2(output.contains("PASS   : ReceiveLimitTest::residentMemoryStaysWithinTheBudget("), output.constData());
    const qsizetype figure = output.indexOf(": peak resident growth");
    qInfo("%s", output.mid(figure + 2).split('\n').value(0).constData());
}

void ReceiveLimitTest::residentMemoryStaysWithinTheBudgetHere()
{
    QFETCH(QByteArray, line);
    constexpr qint64 kBudget = qint64(kBudgetMiB) * 1024 * 1024;
    // Three budgets' worth of bytes: the text is cut several times.
    const qsizetype size = 3 * kBudget / console::kMemoryPerHeldByte;
    QByteArray sent = line.repeated(size / line.size() + 1);
    sent.truncate(size);

    Pty ptyLine;
    ptyLine.publishAs(1);
    ConsoleFixture console;
    MessageBoxes boxes;
    console.openPort(1);
    QCoreApplication::processEvents();
    const qint64 before = testing::residentBytes();
    // Room for the budget and half of it again for the program's own passing needs.
    QVERIFY(limitAddressSpace(quint64(kBudget) * 3 / 2));

    flood(ptyLine, console, sent);
    const qint64 grown = testing::statusBytes("VmHWM") - before;
    // The most it held: what fits the budget, just before a cut.
    const double mostHeld = double(kBudget) * double(line.size())
        / double(console::heldMemory(line.size(), std::count(line.begin(), line.end(), '\n')));
    qDebug("%s: peak resident growth %.1f MiB for a budget of %d MiB: %.1f bytes per byte held at the most",
           QTest::currentDataTag(), grown / 1048576.0, kBudgetMiB, double(grown) / mostHeld);
    QCOMPARE(boxes.count(), 0);
    QVERIFY2(grown < kBudget, qPrintable(QString::number(grown)));
    const QByteArray held = console.received();
    QVERIFY(held.startsWith(QStringLiteral("【接收窗口只保留").toUtf8()));
    QVERIFY(sent.endsWith(held.sliced(held.indexOf("\r\n") + 2)));
}

// The hex text of what is held takes about 14 bytes of memory for each byte
// built whole: saving it is done a slice at a time, and a large copy is asked
// for first. Under an address-space limit far below the whole text, in a child.
void ReceiveLimitTest::hexSaveAndCopyStayWithinTheBudget()
{
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("AddressSanitizer reserves terabytes of address space: no limit fits it");
#endif
    if (qEnvironmentVariableIsSet("KELVARO_TEST_UNDER_RLIMIT")) {
        hexSaveAndCopyStayWithinTheBudgetHere();
        return;
    }
    const QByteArray output = runInChild(QStringLiteral("hexSaveAndCopyStayWithinTheBudget"));
    QVERIFY2(output.contains("PASS   : ReceiveLimitTest::hexSaveAndCopyStayWithinTheBudget()"), output.constData());
}

void ReceiveLimitTest::hexSaveAndCopyStayWithinTheBudgetHere()
{
    const QByteArray sent = numberedByteLines(24 * 1024 * 1024);
    Pty line;
    line.publishAs(1);
    ConsoleFixture console;
    MessageBoxes boxes;
    console.openPort(1);
    flood(line, console, sent);
    console::ReceiveTools &tools = console.dlg().receiveTools();
    tools.hex().show(true);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("hex.txt"));
    tools.saving().setChooser([&](const QString &, const QStringList &kinds, int *kind) {
        *kind = kinds.indexOf(QStringLiteral("显示的十六进制文本"));
        return path;
    });
    // The whole hex text would take more than 300 MiB more.
    QVERIFY(limitAddressSpace(160ULL * 1024 * 1024));

    tools.saving().save();
    QCOMPARE(boxes.count(), 0);
    textview::HexLines expected(console.heldBytes(), 1.0);
    expected.setBytesPerLine(16); // whatever the view shows
    QFile saved(path);
    QCOMPARE(saved.size(), expected.size());
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromLatin1(saved.readLine()), expected.text(0, expected.lineLength()));
    QVERIFY(saved.seek(saved.size() - expected.lineLength()));
    QCOMPARE(QString::fromLatin1(saved.readAll()),
             expected.text(expected.size() - expected.lineLength(), expected.size()));

    QApplication::clipboard()->setText(QStringLiteral("before"));
    tools.hexView()->selectAll();
    tools.hexView()->copy();
    QTRY_COMPARE(boxes.count(), 1);
    QVERIFY2(boxes.last().text.startsWith(QStringLiteral("要复制的十六进制文本有 ")), qPrintable(boxes.last().text));
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("before")); // not asked for
}

KELVARO_TEST_MAIN(ReceiveLimitTest)
#include "tst_receivelimit.moc"
