// The command panel's and the receive window's figures: the gaps of a
// periodic send as the far end of the line sees them, while the receive view
// is busy with a W3 stream; and the memory the receive window costs with a
// large text held.
//
//   build/default/bench_commands [--seconds 60] [--period 10] [--held-mib 256]
#include "base/TextCodec.h"
#include "bench/Workloads.h"
#include "console/CTAMRIVODlg.h"
#include "console/CommandRunner.h"
#include "console/ReceiveWindow.h"
#include "resources/resource.h"
#include "tests/support/DialogFields.h"
#include "tests/support/ProcessStats.h"
#include "tests/support/Pty.h"
#include "tests/support/TestMain.h"
#include "textview/MultiLineEdit.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace bench;

namespace {

// Waits in a local event loop rather than sleeping: the console under test lives in this same
// process, so its timers, painting and port handling must go on running while the benchmark waits.
void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The monotonic clock keeps a change of the system time out of the gaps. Only differences between
// two stamps mean anything.
qint64 nowNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// A child that reads the far end of the line and writes the arrival time of
// every marker byte, in ns, to path.
pid_t timeArrivals(int master, char marker, const QString &path)
{
    const pid_t child = fork();
    // The parent leaves here with the pid; the child goes on into a loop it never leaves, so the
    // caller has to kill it and wait for it.
    if (child != 0)
        return child;
    FILE *out = std::fopen(QFile::encodeName(path).constData(), "w");
    char buffer[4096];
    for (;;) {
        pollfd ready{master, POLLIN, 0};
        if (::poll(&ready, 1, 1000) < 0)
            continue;
        // Stamped once before the read, so markers that arrive in the same read share one time.
        // Two sends bunched together thus give a gap of 0, which at a period of 10 ms counts as a
        // deviation of 10 ms.
        const qint64 at = nowNs();
        const ssize_t n = ::read(master, buffer, sizeof buffer);
        for (ssize_t i = 0; i < n; ++i) {
            if (buffer[i] == marker)
                std::fprintf(out, "%lld\n", static_cast<long long>(at));
        }
        // Flushed every round because the parent ends this child with SIGKILL, which would throw
        // away whatever stdio still buffered.
        std::fflush(out);
    }
}

// Sorts its own copy and takes the element at share times the count, rounded down and capped at
// the last one: of 5 values, 0.5 gives index 2, and 1.0 gives 5, capped to 4. There must be at
// least one value.
double percentile(std::vector<double> values, double share)
{
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(share * double(values.size())))];
}

void periodicGaps(testing::Pty &line, int seconds, int periodMs)
{
    CTAMRIVODlg dlg(base::TextCodec::forLocale());
    dlg.show();
    (void)QTest::qWaitForWindowExposed(&dlg);
    qobject_cast<QPushButton *>(dlg.GetDlgItem(IDC_OPEN))->click();
    QTemporaryDir dir;
    const QString times = dir.filePath(QStringLiteral("arrivals"));
    // Started before the command runs, so that the first arrival is caught too. The reader takes
    // what the console sends, while the feeder below writes the other way over the same master
    // descriptor.
    const pid_t reader = timeArrivals(line.masterFd(), 'P', times);
    // W3: lines at 11,520 bytes a second, written every 10 ms, for the run and a second more.
    const pid_t feeder = feed(line.masterFd(), linesWorkload(11520 * (seconds + 1)), 11520);
    console::UserCommand command{QStringLiteral("P"), {}, {console::CommandStep{}}, 1, periodMs};
    command.steps[0].text = QStringLiteral("P");
    // Read only now, with the window already up and the port opened, so that start-up is not
    // charged to the periodic send.
    const double cpu = testing::processCpuSeconds();
    QElapsedTimer ran;
    ran.start();
    dlg.commandRunner().run(command);
    runFor(seconds * 1000);
    const qint64 ranMs = ran.elapsed();
    const QString said = dlg.commandRunner().status();
    dlg.commandRunner().stop();
    // Taken before the 200 ms of waiting below, so the figure covers just the run.
    const double used = testing::processCpuSeconds() - cpu;
    // Gives the last bytes sent time to reach the reader and its file before it is killed.
    runFor(200);
    kill(reader, SIGKILL);
    waitpid(reader, nullptr, 0);
    waitpid(feeder, nullptr, 0);

    QFile file(times);
    (void)file.open(QIODevice::ReadOnly);
    std::vector<qint64> arrivals;
    // The text ends in a line break, so the split leaves an empty last entry. Taken as a number it
    // would be an arrival at 0 and ruin the worst gap.
    for (const QByteArray &entry : file.readAll().split('\n')) {
        if (!entry.isEmpty())
            arrivals.push_back(entry.toLongLong());
    }
    std::vector<double> deviations;
    double worst = 0;
    for (size_t i = 1; i < arrivals.size(); ++i) {
        // Nanoseconds to milliseconds, then the distance from the period either way. One send that
        // is 3 ms late counts twice: at a period of 10 ms its gaps are 13 and 7 ms, both a
        // deviation of 3. There is one deviation fewer than arrivals.
        const double deviation = std::abs((arrivals[i] - arrivals[i - 1]) / 1e6 - periodMs);
        deviations.push_back(deviation);
        worst = std::max(worst, deviation);
    }
    // The expected count includes a send at time 0: 60,000 ms at a period of 10 ms makes 6,001. It
    // uses the time that really passed, not the seconds asked for.
    std::printf("periodic send every %d ms for %d s beside W3: %zu arrivals (expected %d); |gap - %d ms|: "
                "median %.3f ms, p99 %.3f ms, p99.9 %.3f ms, worst %.3f ms; the console %.2f %% of a core\n",
                periodMs, seconds, arrivals.size(), int(ranMs / periodMs + 1), periodMs, percentile(deviations, 0.5),
                percentile(deviations, 0.99), percentile(deviations, 0.999), worst, 100.0 * used / seconds);
    std::printf("  the panel said: %s\n", qPrintable(said));
}

// What the receive window adds to the console's memory with heldMiB held.
void windowMemory(testing::Pty &line, int heldMiB)
{
    CTAMRIVODlg dlg(base::TextCodec::forLocale());
    dlg.show();
    (void)QTest::qWaitForWindowExposed(&dlg);
    qobject_cast<QPushButton *>(dlg.GetDlgItem(IDC_OPEN))->click();
    const QByteArray data = linesWorkload(qsizetype(heldMiB) * 1024 * 1024);
    // Measured after the workload is built. That buffer stays alive to the end of the function, so
    // it is in all three readings and cancels out of the differences.
    const qint64 before = testing::residentBytes();
    const pid_t feeder = feed(line.masterFd(), data);
    QElapsedTimer clock;
    clock.start();
    // Until the feeder has written it all and the console has taken it (the
    // receive budget may keep less than all of it).
    while (waitpid(feeder, nullptr, WNOHANG) != feeder && clock.elapsed() < 600000)
        runFor(100);
    // Waits for the receive text to settle: it ends once two sizes read 300 ms apart are equal.
    // Starting from -1 makes it go round at least once, even if nothing was received.
    for (qsizetype last = -1; last != testing::fields(dlg).m_strReceive.size();) {
        last = testing::fields(dlg).m_strReceive.size();
        runFor(300);
    }
    // The ratios printed below divide by what is really held, which may be less than what was
    // written.
    const qsizetype heldBytes = testing::fields(dlg).m_strReceive.size();
    const qint64 held = testing::residentBytes();
    dlg.openReceiveWindow();
    (void)QTest::qWaitForWindowExposed(&dlg.receiveWindow());
    dlg.receiveWindow().resize(1200, 900);
    runFor(500);
    const qint64 withWindow = testing::residentBytes();
    std::printf("%d MiB written, %.0f MiB held: the console %.0f MiB resident more than before (%.2f bytes a byte "
                "held); the receive window, open at 1200 x 900, %.1f MiB more (%.3f bytes a byte held)\n",
                heldMiB, heldBytes / 1048576.0, (held - before) / 1048576.0, double(held - before) / double(heldBytes),
                (withWindow - held) / 1048576.0, double(withWindow - held) / double(heldBytes));
}

} // namespace

int main(int argc, char *argv[])
{
    // Comes before QApplication, since Qt reads its platform settings from the environment when
    // that object is built.
    testing::prepareEnvironment();
    QApplication app(argc, argv);
    QCommandLineParser options;
    options.addOption({QStringLiteral("seconds"), QStringLiteral("how long the periodic send runs"),
                       QStringLiteral("s"), QStringLiteral("60")});
    options.addOption(
        {QStringLiteral("period"), QStringLiteral("its period"), QStringLiteral("ms"), QStringLiteral("10")});
    options.addOption({QStringLiteral("held-mib"), QStringLiteral("the text held for the window's memory"),
                       QStringLiteral("MiB"), QStringLiteral("256")});
    options.process(app);
    // Line buffering shows each result as soon as it is ready, even when the output goes to a pipe
    // or a file.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    testing::Pty line;
    line.publishAs(1);
    periodicGaps(line, options.value(QStringLiteral("seconds")).toInt(),
                 options.value(QStringLiteral("period")).toInt());
    windowMemory(line, options.value(QStringLiteral("held-mib")).toInt());
    return 0;
}
