// Receive-path benchmark: the real console (offscreen, at its real size) with a
// pseudo-terminal as COM1, fed by a separate process as fast as the console
// drains the line. For each workload it prints the console process's CPU
// seconds, the wall seconds until m_strReceive holds every byte, the worst
// stall of a 10 ms timer, memory per byte held, and the cost per KiB as the text
// grows; and, on the same data, the figures of the original algorithm (the
// whole receive text written to the view at every event) as a baseline.
//
//   build/default/bench_receive [--quick]
#include "base/TextCodec.h"
#include "bench/Workloads.h"
#include "console/CTAMRIVODlg.h"
#include "console/Remembered.h"
#include "resources/resource.h"
#include "tests/support/DialogFields.h"
#include "tests/support/ProcessStats.h"
#include "tests/support/Pty.h"
#include "tests/support/TestMain.h"
#include "textview/MultiLineEdit.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSerialPort>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <map>
#include <poll.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace bench;

namespace {

constexpr qsizetype kMiB = 1024 * 1024;
constexpr int kStallTimerMs = 10;
// W3: the line at 115200 baud, full (8N1: 11,520 bytes a second), for 30 s.
constexpr int kW3BytesPerSecond = 11520;
constexpr int kW3Seconds = 30;

struct StallMeter {
    StallMeter()
    {
        timer.setTimerType(Qt::PreciseTimer);
        timer.setInterval(kStallTimerMs);
        QObject::connect(&timer, &QTimer::timeout, &timer, [this] {
            worstMs = std::max(worstMs, clock.nsecsElapsed() / 1e6 - kStallTimerMs);
            clock.restart();
        });
    }
    void start()
    {
        worstMs = 0;
        clock.start();
        timer.start();
    }
    void stop() { timer.stop(); }
    QTimer timer;
    QElapsedTimer clock;
    double worstMs = 0;
};

// Runs the event loop, idle between events, until held() reaches target or
// timeoutMs pass. The check runs on a slow timer: its own wake-ups would count
// in the console's CPU time.
bool runUntil(const std::function<qsizetype()> &held, qsizetype target, int timeoutMs, int checkMs)
{
    QEventLoop loop;
    QTimer poll;
    QElapsedTimer timer;
    timer.start();
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (held() >= target || timer.elapsed() >= timeoutMs)
            loop.quit();
    });
    poll.start(checkMs);
    if (held() < target)
        loop.exec();
    return held() >= target;
}

void idleFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// How often the calling thread has given up the processor: as often as it
// slept and was woken again, near enough.
qint64 threadSwitches()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_nvcsw + usage.ru_nivcsw;
}

// Time on a processor of each thread of this process so far, in nanoseconds,
// summed by the threads' names.
std::map<std::string, qint64> runTimesByThreadName()
{
    std::map<std::string, qint64> times;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile name(tasks.filePath(tid + QStringLiteral("/comm")));
        QFile stat(tasks.filePath(tid + QStringLiteral("/schedstat")));
        if (name.open(QIODevice::ReadOnly) && stat.open(QIODevice::ReadOnly))
            times[name.readAll().trimmed().toStdString()] += stat.readAll().split(' ').value(0).toLongLong();
    }
    return times;
}

// What reading costs without the console: a bare QSerialPort that reads every
// arrival and decodes it into a QString, showing nothing, on a thread of its
// own. Beside the console (--steady) it reads a line of its own at the same
// moments, so that both see the machine alike: run one after the other, a
// ratio swung with what the host did in between (the floor alone doubled from
// one run to the next).
class ConcurrentFloor {
public:
    explicit ConcurrentFloor(const QString &devicePath)
    {
        m_thread.setObjectName(QStringLiteral("floor"));
        m_thread.start();
        m_home.moveToThread(&m_thread);
        QMetaObject::invokeMethod(
            &m_home,
            [this, devicePath] {
                pthread_getcpuclockid(pthread_self(), &m_clock);
                m_port = new QSerialPort(devicePath);
                m_port->setReadBufferSize(1024);
                m_opened = m_port->open(QIODevice::ReadWrite);
                QObject::connect(m_port, &QSerialPort::readyRead, m_port, [this] {
                    const QByteArray bytes = m_port->readAll();
                    m_decoder.decodeAppend(bytes, m_text);
                    m_got += bytes.size();
                });
            },
            Qt::BlockingQueuedConnection);
    }
    ~ConcurrentFloor()
    {
        QMetaObject::invokeMethod(
            &m_home, [this] { delete m_port; }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    bool opened() const { return m_opened; }
    qsizetype got() const { return m_got.load(); }
    // The CPU time of its thread so far, read from any thread.
    double cpuSeconds() const
    {
        timespec spent{};
        clock_gettime(m_clock, &spent);
        return double(spent.tv_sec) + spent.tv_nsec / 1e9;
    }

private:
    QThread m_thread;
    QObject m_home;
    QSerialPort *m_port = nullptr;
    bool m_opened = false;
    clockid_t m_clock{};
    base::StreamDecoder m_decoder{base::TextCodec::forLocale()};
    QString m_text;
    std::atomic<qsizetype> m_got = 0;
};

struct Result {
    double cpu = 0;
    double wakesPerSecond = 0; // of the window's thread
    double wall = 0;
    double stallMs = 0;
    bool complete = false;
    qsizetype done = 0; // bytes of the workload processed
};

qsizetype expectedHeld(const QByteArray &data)
{
    return data.size() - data.count('\0');
}

// One workload through the real console. The stall meter's own timer wakes
// the program a hundred times a second, which at a slow data rate costs more
// than the console does: rates are measured without it.
Result runConsole(CTAMRIVODlg &dlg, testing::Pty &line, const QByteArray &data, double bytesPerSecond = 0,
                  bool measureStalls = true)
{
    StallMeter stalls;
    const qsizetype before = testing::fields(dlg).m_strReceive.size();
    const qsizetype target = before + expectedHeld(data);
    Result result;
    const double cpu = testing::processCpuSeconds();
    const qint64 switches = threadSwitches();
    QElapsedTimer wall;
    wall.start();
    if (measureStalls)
        stalls.start();
    const pid_t feeder = feed(line.masterFd(), data, bytesPerSecond);
    result.complete = runUntil([&] { return testing::fields(dlg).m_strReceive.size(); }, target, 600000,
                               bytesPerSecond > 0 ? 200 : 10);
    result.done = testing::fields(dlg).m_strReceive.size() - before;
    result.wall = wall.nsecsElapsed() / 1e9;
    idleFor(50); // the view draws its last frame before the clock stops
    result.cpu = testing::processCpuSeconds() - cpu;
    result.wakesPerSecond = (threadSwitches() - switches) / (wall.nsecsElapsed() / 1e9);
    stalls.stop();
    result.stallMs = stalls.worstMs;
    waitpid(feeder, nullptr, 0);
    return result;
}

// The original algorithm: at every event the whole text is written to the view.
Result runBaseline(const QByteArray &data, int timeoutMs)
{
    QPlainTextEdit view;
    view.resize(572, 136);
    view.show();
    const base::TextCodec codec = base::TextCodec::forLocale();
    QByteArray text;
    StallMeter stalls;
    Result result;
    const double cpu = testing::processCpuSeconds();
    QElapsedTimer wall;
    wall.start();
    stalls.start();
    for (qsizetype at = 0; at < data.size() && wall.elapsed() < timeoutMs; at += 1024) {
        for (const char byte : QByteArrayView(data).sliced(at, std::min<qsizetype>(1024, data.size() - at))) {
            if (byte)
                text.append(byte);
        }
        view.setPlainText(codec.decode(text));
        view.moveCursor(QTextCursor::End);
        view.ensureCursorVisible();
        QCoreApplication::processEvents();
    }
    result.complete = text.size() == expectedHeld(data);
    result.done = text.size();
    result.wall = wall.nsecsElapsed() / 1e9;
    result.cpu = testing::processCpuSeconds() - cpu;
    stalls.stop();
    result.stallMs = stalls.worstMs;
    return result;
}

void printRow(const char *workload, qsizetype bytes, const Result &ours, const Result *baseline)
{
    std::printf("| %-34s | %7.1f MiB | %7.3f s | %7.3f s | %7.1f ms |", workload, bytes / double(kMiB), ours.cpu,
                ours.wall, ours.stallMs);
    if (baseline) {
        // Cost per byte of what the baseline got through, against ours: since its
        // cost grows with the text, an unfinished run gives a lower bound.
        const double ratio =
            (baseline->cpu / std::max<qsizetype>(baseline->done, 1)) / (ours.cpu / std::max<qsizetype>(ours.done, 1));
        if (baseline->complete)
            std::printf(" %8.3f s | %7.0fx |\n", baseline->cpu, ratio);
        else
            std::printf(" %8.3f s for the first %.2f MiB, stall %.0f ms | > %.0fx |\n", baseline->cpu,
                        baseline->done / double(kMiB), baseline->stallMs, ratio);
    } else {
        std::printf("  |  |\n");
    }
    std::fflush(stdout);
}

// The console shown, its receive view drawn or hidden (hidden: what drawing
// costs, by difference), with COM1 open.
void showWithPortOpen(CTAMRIVODlg &dlg, bool drawView = true)
{
    testing::fields(dlg).m_editReceive->setVisible(drawView);
    dlg.show();
    (void)QTest::qWaitForWindowExposed(&dlg);
    qobject_cast<QPushButton *>(dlg.GetDlgItem(IDC_OPEN))->click();
}

// The view holds the decoding of every byte held (but for the bytes of a
// character not finished yet) and has its last line in sight.
bool viewShowsTheEnd(CTAMRIVODlg &dlg)
{
    textview::MultiLineEdit *view = testing::fields(dlg).m_editReceive;
    const QString all = base::TextCodec::forLocale().decode(testing::fields(dlg).m_strReceive.bytes());
    const QString shown = view->text();
    const bool lastLineInSight = view->firstVisibleLine() + view->visibleLineCount() >= view->lineCount();
    return lastLineInSight && all.startsWith(shown) && all.size() - shown.size() <= 1;
}

// Calls back after each paint of a widget.
class PaintWatch : public QObject {
public:
    PaintWatch(QWidget *widget, std::function<void()> after)
        : m_widget(widget)
        , m_after(std::move(after))
    {
        widget->installEventFilter(this);
    }
    ~PaintWatch() override { m_widget->removeEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            QTimer::singleShot(0, this, m_after); // once the paint is done
        return false;
    }

private:
    QWidget *m_widget;
    std::function<void()> m_after;
};

} // namespace

int main(int argc, char *argv[])
{
    testing::prepareEnvironment();
    QApplication app(argc, argv);
    QCommandLineParser options;
    options.addOption({QStringLiteral("quick"), QStringLiteral("16 MiB workloads only, no 100 MiB runs")});
    options.addOption({QStringLiteral("capture"), QStringLiteral("capture every byte into FILE while it runs"),
                       QStringLiteral("FILE")});
    options.addOption({QStringLiteral("shown"),
                       QStringLiteral("the receive view's presentation: text (as specified), hex, or times"),
                       QStringLiteral("presentation"), QStringLiteral("text")});
    options.addOption({QStringLiteral("only"), QStringLiteral("run one workload: W1, W2, W3, W4, random, or floor"),
                       QStringLiteral("workload")});
    options.addOption({QStringLiteral("growth"), QStringLiteral("only the cost as the text grows, and memory")});
    options.addOption({QStringLiteral("cap"), QStringLiteral("only the cost below and at the receive limit")});
    options.addOption(
        {QStringLiteral("steady"),
         QStringLiteral("only W3 with writes every 10 ms and every 1 ms against its floor, and a lone answer")});
    options.process(app);
    const bool quick = options.isSet(QStringLiteral("quick"));
    // As the receive view's menu leaves it for the next console.
    const QString shown = options.value(QStringLiteral("shown"));
    const QString capturePath = options.value(QStringLiteral("capture"));
    console::remembered().setHexView(shown == QStringLiteral("hex"));
    console::remembered().setShowTimes(shown == QStringLiteral("times"));
    const QString only = options.value(QStringLiteral("only"));

    testing::Pty line;
    line.publishAs(1);
    const qint64 residentAtStart = testing::residentBytes();

    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const bool growthOnly = options.isSet(QStringLiteral("growth"));
    std::printf("| workload | data | CPU | wall | worst stall | original CPU | ratio |\n");
    std::printf("|---|---|---|---|---|---|---|\n");

    const auto consoleRun = [&](const char *name, const QByteArray &data, int baselineMs, double rate = 0,
                                bool measureStalls = true) {
        CTAMRIVODlg dlg(base::TextCodec::forLocale());
        showWithPortOpen(dlg);
        if (!capturePath.isEmpty())
            dlg.capture().start(capturePath, true);
        const Result ours = runConsole(dlg, line, data, rate, measureStalls);
        if (!ours.complete || testing::fields(dlg).m_strReceive.size() != expectedHeld(data))
            std::printf("INCOMPLETE: %lld of %lld bytes held\n",
                        static_cast<long long>(testing::fields(dlg).m_strReceive.size()),
                        static_cast<long long>(expectedHeld(data)));
        if (!viewShowsTheEnd(dlg))
            std::printf("THE VIEW DOES NOT SHOW THE END of %s\n", name);
        std::optional<Result> baseline;
        if (baselineMs > 0)
            baseline = runBaseline(data, baselineMs);
        printRow(name, data.size(), ours, baseline ? &*baseline : nullptr);
        return ours;
    };

    if (options.isSet(QStringLiteral("cap"))) {
        // The receive limit at 16 MiB held (a memory budget of 96 MiB): the
        // cost per KiB of W1 while the text grows towards it, and once the
        // oldest lines go every 4 MiB; the mean over 8 MiB, trims included.
        qputenv("KELVARO_RECEIVE_LIMIT_MB", "96");
        CTAMRIVODlg dlg(base::TextCodec::forLocale());
        showWithPortOpen(dlg);
        const auto through = [&](const QByteArray &data) {
            StallMeter stalls;
            stalls.start();
            const double cpu = testing::processCpuSeconds();
            const QByteArray tail = data.right(256);
            const pid_t feeder = feed(line.masterFd(), data);
            runUntil([&] { return qsizetype(testing::fields(dlg).m_strReceive.bytes().endsWith(tail)); }, 1, 600000,
                     10);
            idleFor(50);
            waitpid(feeder, nullptr, 0);
            stalls.stop();
            return std::pair{(testing::processCpuSeconds() - cpu) * 1e6 / (data.size() / 1024.0), stalls.worstMs};
        };
        const qint64 residentBefore = testing::residentBytes();
        // Each run continues the numbering of the lines, so that tails differ.
        qsizetype fed = 0;
        const auto next = [&](qsizetype size) {
            QByteArray data = linesWorkload(fed + size).sliced(fed);
            fed += size;
            return data;
        };
        through(next(2 * kMiB));
        const auto [below, belowStall] = through(next(8 * kMiB));
        std::printf("below the limit (2 to 10 MiB held): %.2f us CPU per KiB, worst stall %.1f ms\n", below,
                    belowStall);
        through(next(32 * kMiB));
        const auto [at, atStall] = through(next(8 * kMiB));
        std::printf("at the limit (%.1f MiB held, 50 MiB received): %.2f us CPU per KiB, worst stall %.1f ms; "
                    "ratio %.2f\n",
                    testing::fields(dlg).m_strReceive.size() / double(kMiB), at, atStall, at / below);
        std::printf("resident memory: %.0f MiB more than before the first byte\n",
                    (testing::residentBytes() - residentBefore) / double(kMiB));
        return 0;
    }
    // What reading costs without the console: the floor on the same line, in
    // the same application, alone. Its CPU seconds and share of a core.
    const auto floorRun = [&](const QByteArray &data, double rate) {
        const ConcurrentFloor floor(line.devicePath());
        if (!floor.opened())
            return std::pair{-1.0, -1.0};
        const double cpu = testing::processCpuSeconds();
        QElapsedTimer wall;
        wall.start();
        const pid_t feeder = feed(line.masterFd(), data, rate);
        runUntil([&] { return floor.got(); }, data.size(), 600000, rate > 0 ? 200 : 10);
        const double spent = testing::processCpuSeconds() - cpu;
        const double share = 100.0 * spent / (wall.nsecsElapsed() / 1e9);
        waitpid(feeder, nullptr, 0);
        return std::pair{spent, share};
    };
    if (only == QStringLiteral("floor")) {
        for (const int every : {10, 1}) {
            g_writeEveryMs = every;
            std::printf("floor: a QSerialPort that only reads W3, writes every %d ms: %.2f %% of a core\n", every,
                        floorRun(linesWorkload(kW3BytesPerSecond * kW3Seconds), kW3BytesPerSecond).second);
        }
        std::printf("floor: the same reading 16 MiB of W1: %.3f s\n", floorRun(linesWorkload(16 * kMiB), 0).first);
        return 0;
    }
    if (options.isSet(QStringLiteral("steady"))) {
        // W3 both ways, the console and its floor at the same moments on two
        // lines, and a lone answer after a quiet second.
        const auto together = [&](const QByteArray &w3, bool drawView) {
            testing::Pty floorLine;
            ConcurrentFloor floor(floorLine.devicePath());
            CTAMRIVODlg dlg(base::TextCodec::forLocale());
            showWithPortOpen(dlg, drawView);
            const qsizetype target = testing::fields(dlg).m_strReceive.size() + expectedHeld(w3);
            const double cpu = testing::processCpuSeconds();
            const double floorCpu = floor.cpuSeconds();
            const qint64 switches = threadSwitches();
            const std::map<std::string, qint64> runTimes = runTimesByThreadName();
            QElapsedTimer wall;
            wall.start();
            const pid_t floorFeeder = feed(floorLine.masterFd(), w3, kW3BytesPerSecond);
            const pid_t feeder = feed(line.masterFd(), w3, kW3BytesPerSecond);
            // Checked only near the stream's end: a check is a wake of the
            // window's thread that the floor does not have.
            idleFor(static_cast<int>(1000 * w3.size() / kW3BytesPerSecond) - 500);
            const bool complete = runUntil(
                [&] {
                    return qsizetype(testing::fields(dlg).m_strReceive.size() >= target && floor.got() >= w3.size());
                },
                1, 600000, 200);
            const double seconds = wall.nsecsElapsed() / 1e9;
            idleFor(150); // the view draws its last frame (100 ms after the one before) before the clock stops
            const double floorSpent = floor.cpuSeconds() - floorCpu;
            const double consoleSpent = testing::processCpuSeconds() - cpu - floorSpent;
            const double wakes = (threadSwitches() - switches) / seconds;
            std::string byThread;
            for (const auto &[name, ns] : runTimesByThreadName()) {
                const auto before = runTimes.find(name);
                const double share = 100.0 * (ns - (before == runTimes.end() ? 0 : before->second)) / 1e9 / seconds;
                if (share >= 0.005)
                    byThread += (byThread.empty() ? "" : ", ") + name + " "
                        + QByteArray::number(share, 'f', 2).toStdString() + " %";
            }
            std::printf("  %s, by thread: %s\n", drawView ? "drawn" : "hidden", byThread.c_str());
            waitpid(feeder, nullptr, 0);
            waitpid(floorFeeder, nullptr, 0);
            if (!complete || !floor.opened())
                std::printf("INCOMPLETE: the console or its floor did not get every byte\n");
            if (drawView && !viewShowsTheEnd(dlg))
                std::printf("THE VIEW DOES NOT SHOW THE END\n");
            struct {
                double console, floor, wakes;
            } shares{100.0 * consoleSpent / seconds, 100.0 * floorSpent / seconds, wakes};
            return shares;
        };
        for (const int every : {10, 1}) {
            g_writeEveryMs = every;
            const QByteArray w3 = linesWorkload(kW3BytesPerSecond * kW3Seconds);
            const auto drawn = together(w3, true);
            const auto hidden = together(w3, false);
            std::printf("W3 writes every %d ms: %.2f %% of a core, floor %.2f %%, ratio %.2f; "
                        "with the receive view hidden %.2f %% (floor %.2f %%, ratio %.2f); "
                        "the window's thread woke %.1f times a second\n",
                        every, drawn.console, drawn.floor, drawn.console / drawn.floor, hidden.console, hidden.floor,
                        hidden.console / hidden.floor, drawn.wakes);
        }
        CTAMRIVODlg dlg(base::TextCodec::forLocale());
        showWithPortOpen(dlg);
        std::vector<double> latencies;
        for (int answer = 0; answer < 10; ++answer) {
            idleFor(1000);
            QElapsedTimer sinceWrite;
            bool painted = false;
            PaintWatch watch(testing::fields(dlg).m_editReceive->viewport(), [&] {
                if (!painted && testing::fields(dlg).m_editReceive->text().endsWith(QStringLiteral("OK\r\n"))) {
                    painted = true;
                    latencies.push_back(sinceWrite.nsecsElapsed() / 1e6);
                }
            });
            sinceWrite.start();
            line.write("OK\r\n");
            runUntil([&] { return qsizetype(painted); }, 1, 5000, 1);
        }
        std::sort(latencies.begin(), latencies.end());
        std::printf(
            "a lone 4-byte answer after 1 s of quiet, written to painted: median %.1f ms, worst %.1f ms of %zu\n",
            latencies[latencies.size() / 2], latencies.back(), latencies.size());
        return 0;
    }
    if (!only.isEmpty()) {
        const double rate = only == QStringLiteral("W3") ? kW3BytesPerSecond : 0;
        const QByteArray data = only == QStringLiteral("W1") ? linesWorkload(16 * kMiB)
            : only == QStringLiteral("W2")                   ? endlessWorkload(16 * kMiB)
            : only == QStringLiteral("W3")                   ? linesWorkload(kW3BytesPerSecond * kW3Seconds)
            : only == QStringLiteral("W4")                   ? mixedScriptWorkload(16 * kMiB)
                                                             : randomWorkload(16 * kMiB);
        const Result r = consoleRun(qPrintable(only), data, 0, rate, rate == 0);
        std::printf("%.2f %% of a core; the window's thread woke %.1f times a second\n", 100.0 * r.cpu / r.wall,
                    r.wakesPerSecond);
        return 0;
    }

    // The baseline's cost grows with the square of the data: it runs on the
    // first MiB, and for 16 MiB until its time is up.
    if (!growthOnly) {
        consoleRun("W1 lines, 1 MiB", linesWorkload(kMiB), 20000);
        consoleRun("W2 no line break, 1 MiB", endlessWorkload(kMiB), 20000);
        const Result w1 = consoleRun("W1 lines", linesWorkload(16 * kMiB), 20000);
        consoleRun("W2 no line break", endlessWorkload(16 * kMiB), 20000);
        const Result w4 = consoleRun("W4 mixed scripts", mixedScriptWorkload(16 * kMiB), 0);
        std::printf("W4 against W1: %.2f x the CPU (goal: at most 1.5 x)\n", w4.cpu / w1.cpu);
        std::printf("burst floor (a bare QSerialPort reading and decoding 16 MiB): W1 %.3f s, W2 %.3f s\n",
                    floorRun(linesWorkload(16 * kMiB), 0).first, floorRun(endlessWorkload(16 * kMiB), 0).first);
        consoleRun("random bytes", randomWorkload(16 * kMiB), 0);
        {
            const QByteArray w3 = linesWorkload(kW3BytesPerSecond * kW3Seconds);
            const Result r =
                consoleRun("W3 11,520 B/s for 30 s (stalls not measured)", w3, 0, kW3BytesPerSecond, false);
            std::printf("\nW3: %.2f %% of a core\n", 100.0 * r.cpu / r.wall);
            consoleRun("W3 again, measuring stalls", w3, 0, kW3BytesPerSecond);
        }
    }

    // Cost per KiB as the text grows, and memory per byte held.
    for (const auto &[name, make] :
         {std::pair{"W1 lines", &linesWorkload}, std::pair{"W2 no line break", &endlessWorkload}}) {
        const qsizetype total = quick ? 16 * kMiB : 100 * kMiB;
        CTAMRIVODlg dlg(base::TextCodec::forLocale());
        showWithPortOpen(dlg);
        const qint64 residentBefore = testing::residentBytes();
        std::printf("\n%s: cost per KiB of the next MiB received, by text held\n", name);
        qsizetype held = 0;
        for (const qsizetype mark : {kMiB, 10 * kMiB, total}) {
            if (mark > total)
                continue;
            if (mark - 3 * kMiB > held) {
                runConsole(dlg, line, make(mark - 3 * kMiB - held));
                held = testing::fields(dlg).m_strReceive.size();
            }
            // The median of three MiB, one after the other.
            std::vector<double> perKiB;
            double stall = 0;
            for (int sample = 0; sample < 3; ++sample) {
                const Result next = runConsole(dlg, line, make(kMiB));
                perKiB.push_back(next.cpu * 1e6 / 1024);
                stall = std::max(stall, next.stallMs);
            }
            std::sort(perKiB.begin(), perKiB.end());
            held = testing::fields(dlg).m_strReceive.size();
            std::printf("  %6.0f MiB held: %7.2f us CPU per KiB, worst stall %.1f ms\n", held / double(kMiB), perKiB[1],
                        stall);
        }
        const qint64 resident = testing::residentBytes();
        std::printf(
            "  memory: %.2f bytes resident per byte held (%.0f MiB held, %.0f MiB resident, %.0f MiB at start)\n",
            double(resident - residentBefore) / held, held / double(kMiB), resident / double(kMiB),
            residentAtStart / double(kMiB));

        // A command button with all that text held: click to bytes written.
        QPushButton *button = qobject_cast<QPushButton *>(dlg.GetDlgItem(IDC_READCFG));
        double worstUs = 0;
        for (int i = 0; i < 50; ++i) {
            QElapsedTimer click;
            click.start();
            button->click();
            worstUs = std::max(worstUs, click.nsecsElapsed() / 1e3);
            QCoreApplication::processEvents();
        }
        std::printf("  command button, click to bytes written: worst %.0f us of 50\n", worstUs);
        line.readUntilIdle(50, 2000);
    }
    return 0;
}
