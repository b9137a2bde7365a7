// The plot window's figures against kelvaro-sim as a process of its own
// (--waves 8 --rate 1000: 8 series, 8,000 points a second): frames drawn a
// second, the console's CPU with the plot open against the console alone,
// resident memory as the points pile up, the first curve's delay, and how
// long pausing, zooming and the crosshair take with all of it held. Then the
// car's status at 20 Hz (--telemetry 50) for a while: flat cost and memory.
//
//   build/default/bench_plot [--seconds 600] [--status-seconds 120]
//   build/default/bench_plot --alone [--seconds 600]   the same line, no plot
#include "bench/SimProcess.h"
#include "console/CTAMRIVODlg.h"
#include "console/PlotWindow.h"
#include "tests/support/ConsoleFixture.h"
#include "tests/support/ProcessStats.h"
#include "tests/support/TestMain.h"

#include <QApplication>
#include <QChartView>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineSeries>
#include <QProcess>
#include <QTimer>

#include <cstdio>

using bench::runFor;
using bench::SimProcess;

namespace {

double cpuSeconds()
{
    return testing::processCpuSeconds();
}

double residentMiB()
{
    return double(testing::residentBytes()) / (1024.0 * 1024.0);
}

// The console's CPU a second over `seconds`, with or without the plot open.
double cpuShare(int seconds)
{
    const double before = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    runFor(seconds * 1000);
    return 100.0 * (cpuSeconds() - before) / (double(wall.elapsed()) / 1000.0);
}

template<typename F> double msOf(F &&action)
{
    QElapsedTimer clock;
    clock.start();
    action();
    return double(clock.nsecsElapsed()) / 1e6;
}

// The same line, without the plot: what the console alone costs as its
// receive view fills over the same time.
void alone(int seconds)
{
    SimProcess sim({QStringLiteral("--waves"), QStringLiteral("8"), QStringLiteral("--rate"), QStringLiteral("1000")});
    testing::ConsoleFixture console;
    console.openPort(1);
    runFor(2000);
    std::printf("8 series at 1,000 lines a second, the console alone (no plot):\n");
    QElapsedTimer wall;
    wall.start();
    while (wall.elapsed() < qint64(seconds) * 1000) {
        const int stretch = std::max(1, std::min<int>(30, seconds - int(wall.elapsed() / 1000)));
        const double share = cpuShare(stretch);
        std::printf("  at %3llds: %.1f %% of a core, %.0f MiB resident\n",
                    static_cast<long long>(wall.elapsed() / 1000), share, residentMiB());
        std::fflush(stdout);
    }
}

void waves(int seconds)
{
    SimProcess sim({QStringLiteral("--waves"), QStringLiteral("8"), QStringLiteral("--rate"), QStringLiteral("1000")});
    testing::ConsoleFixture console;
    console.openPort(1);
    runFor(2000);
    const double alone = cpuShare(10);
    const double residentAlone = residentMiB();

    QElapsedTimer first;
    first.start();
    console.dlg().openPlotWindow();
    console::PlotWindow &plot = console.dlg().plotWindow();
    while (plot.shownCurves().isEmpty() || plot.shownCurves().constFirst().isEmpty())
        runFor(1);
    std::printf("first curve drawn %.0f ms after the window opened (no click)\n", double(first.elapsed()));

    std::printf("8 series at 1,000 lines a second: the console alone %.1f %% of a core, %.0f MiB resident\n", alone,
                residentAlone);
    QElapsedTimer wall;
    wall.start();
    while (wall.elapsed() < qint64(seconds) * 1000) {
        const quint64 frames = plot.framesDrawn();
        const int stretch = std::max(1, std::min<int>(30, seconds - int(wall.elapsed() / 1000)));
        const double share = cpuShare(stretch);
        const double fps = double(plot.framesDrawn() - frames) / stretch;
        std::printf("  at %3llds: %.2f M points held, %.1f frames/s, %.1f %% of a core (+%.1f), %.0f MiB resident\n",
                    static_cast<long long>(wall.elapsed() / 1000), double(plot.store().points()) / 1e6, fps, share,
                    share - alone, residentMiB());
        std::fflush(stdout);
    }
    // What a user does with everything held, each timed as the window does it.
    const double pause = msOf([&] { plot.setPaused(true); });
    const double allFrame = msOf([&] {
        plot.setRange(0);
        plot.drawFrame();
    });
    const auto span = plot.store().span();
    const double cross = msOf([&] { plot.pointAt((span->first + span->second) / 2); });
    const double tenSeconds = msOf([&] {
        plot.setRange(10000);
        plot.drawFrame();
    });
    const double decimation = msOf([&] {
        for (qsizetype i = 0; i < plot.store().series().size(); ++i)
            (void)plot.store().decimated(i, span->first, span->second, 700);
    });
    const double repaint = msOf([&] { plot.chartView()->viewport()->repaint(); });
    std::printf("  of which the decimation of every series %.2f ms; a repaint of the chart %.1f ms\n", decimation,
                repaint);
    plot.setPaused(false);
    std::printf("with %.2f M points held: pause %.2f ms, a frame of everything %.1f ms, of the last 10 s %.1f ms, the "
                "crosshair %.2f ms\n",
                double(plot.store().points()) / 1e6, pause, allFrame, tenSeconds, cross);
}

void status(int seconds)
{
    SimProcess sim({QStringLiteral("--telemetry"), QStringLiteral("50")});
    testing::ConsoleFixture console;
    console.openPort(1);
    console.dlg().openPlotWindow();
    console::PlotWindow &plot = console.dlg().plotWindow();
    runFor(2000);
    std::printf("the car's status at 20 Hz:\n");
    for (int at = 0; at < seconds; at += 30) {
        const double share = cpuShare(30);
        std::printf("  at %4ds: %lld points, %.1f %% of a core, %.0f MiB resident\n", at + 30,
                    static_cast<long long>(plot.store().points()), share, residentMiB());
        std::fflush(stdout);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    testing::prepareEnvironment();
    QApplication app(argc, argv);
    QCommandLineParser options;
    options.addOptions(
        {{QStringLiteral("seconds"), QStringLiteral("Seconds of the waves."), QStringLiteral("s"),
          QStringLiteral("600")},
         {QStringLiteral("status-seconds"), QStringLiteral("Seconds of the car's status."), QStringLiteral("s"),
          QStringLiteral("120")},
         {QStringLiteral("alone"), QStringLiteral("The console alone, without the plot, for comparison.")}});
    options.process(app);
    if (options.isSet(QStringLiteral("alone"))) {
        alone(options.value(QStringLiteral("seconds")).toInt());
        return 0;
    }
    waves(options.value(QStringLiteral("seconds")).toInt());
    status(options.value(QStringLiteral("status-seconds")).toInt());
    return 0;
}
