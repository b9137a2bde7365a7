// The drive panel's figures against kelvaro-sim as a separate process, from
// the car's motion log: how soon the car stops after a key's release, the
// panel losing the focus and the link being cut (50 trials each, the 99th
// percentile); whether it ever stops while a key is held for 10 s with a
// status line arriving every 10 ms (the car's telemetry, a W3-like stream);
// and the round trip the panel shows against the one the simulator measures.
//
//   build/default/bench_drive [--trials 50] [--hold 10] [--latency 20]
#include "bench/SimProcess.h"
#include "console/CTAMRIVODlg.h"
#include "console/DrivePanel.h"
#include "tests/support/ConsoleFixture.h"
#include "tests/support/TestMain.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <vector>

using bench::runFor;
using bench::SimProcess;

namespace {

// Wall time, not monotonic, because it is compared with the epoch_ms that the simulator, another
// process, puts in its log.
qint64 wallNow()
{
    return QDateTime::currentMSecsSinceEpoch();
}

double percentile(std::vector<double> values, double share)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(share * double(values.size())))];
}

// One JSON line of the motion log. A key that is missing reads as 0, an empty string or false, so
// callers can ask any entry for anything and filter on the answer.
struct LogEntry {
    QJsonObject object;
    qint64 epoch() const { return qint64(object.value(QStringLiteral("epoch_ms")).toDouble()); }
    QString car() const { return object.value(QStringLiteral("car")).toString(); }
    bool isCommand() const { return object.contains(QStringLiteral("command_hex")); }
};

// Reads the log while the simulator may still be writing it. A line that does not parse, such as a
// half-written last one, becomes an empty object with time 0, no car state and no command, which
// all the callers pass over. A log that cannot be opened gives an empty list.
QList<LogEntry> readLog(const QString &path)
{
    QFile file(path);
    QList<LogEntry> entries;
    if (!file.open(QIODevice::ReadOnly))
        return entries;
    while (!file.atEnd())
        entries.append({QJsonDocument::fromJson(file.readLine()).object()});
    return entries;
}

// When the car stopped (braked or ran out) at or after `from`; -1 if it did not.
qint64 stoppedAfter(const QList<LogEntry> &log, qint64 from)
{
    // Takes the first match, so it relies on the log being in time order. The search has no upper
    // bound: if a trial brought no stop itself, a later trial's stop is found and shows up as a
    // long delay.
    for (const LogEntry &entry : log) {
        if (entry.epoch() >= from && (entry.car() == QLatin1String("Brake") || entry.car() == QLatin1String("Stopped")))
            return entry.epoch();
    }
    return -1;
}

// The console with its drive panel open, and a second window to lose the focus to. The panel
// pointer belongs to the console's dialog and is good only as long as this object lives. Callers
// build their SimProcess first, so it is there before the port is opened and outlives the console.
struct Drive {
    testing::ConsoleFixture console;
    console::DrivePanel *panel = nullptr;
    QWidget elsewhere; // another window, to take the focus

    Drive()
    {
        console.openPort(1);
        console.dlg().openDrivePanel();
        panel = &console.dlg().drivePanel();
        // The other window comes up first, so that its activation never
        // lands while a key is down.
        elsewhere.show();
        elsewhere.activateWindow();
        (void)QTest::qWaitForWindowActive(&elsewhere);
        runFor(200);
        focusPanel();
    }
    // Needed before every trial, not just at the start, because the focus-lost case leaves the
    // other window active and key presses should find the panel focused.
    void focusPanel()
    {
        panel->activateWindow();
        (void)QTest::qWaitForWindowActive(panel);
    }
};

void stopFigures(const QString &folder, int trials)
{
    const QString logPath = folder + QStringLiteral("/stops.log");
    SimProcess sim({QStringLiteral("--log"), logPath});
    Drive drive;
    // The values index both names and at, so the three must keep the same order and count.
    enum Way {
        Release,
        FocusLost,
        LinkCut
    };
    const char *names[] = {"key released", "focus lost", "link cut"};
    std::vector<qint64> at[3];
    // The hold times below run 400, 437, 474, 411 ms and so on. As 37 and 100 share no factor,
    // they do not repeat within 100 trials, which spreads the stops over the whole 100 ms sending
    // period.
    for (int trial = 0; trial < trials; ++trial) {
        for (const Way way : {Release, FocusLost, LinkCut}) {
            drive.focusPanel();
            QTest::keyPress(drive.panel, Qt::Key_Up);
            // Held for a while that is no whole number of periods.
            runFor(400 + (trial * 37) % 100);
            // Stamped before the action, so the delay includes the console's own handling of the
            // event.
            at[way].push_back(wallNow());
            if (way == Release) {
                QTest::keyRelease(drive.panel, Qt::Key_Up);
            } else if (way == FocusLost) {
                // No key release is sent here: the stop has to come from the loss of focus alone.
                drive.elsewhere.activateWindow();
                (void)QTest::qWaitForWindowActive(&drive.elsewhere);
            } else {
                // The cut lasts 600 ms, well past the car's 250 ms limit, with the key still down,
                // so the car has to run out by itself. The key is released before the second
                // toggle, so nothing is held when the link returns. The toggles must stay paired,
                // or the following trials would run on a cut link.
                sim.toggleCut();
                runFor(600);
                QTest::keyRelease(drive.panel, Qt::Key_Up);
                sim.toggleCut();
            }
            // Lets this trial's stop happen and be logged before the next key press sets the car
            // moving again.
            runFor(400);
        }
    }
    runFor(300);
    const QList<LogEntry> log = readLog(logPath);
    std::printf("car stops after (ms, %d trials each; T = 250, P = 100)\n", trials);
    for (const Way way : {Release, FocusLost, LinkCut}) {
        std::vector<double> delays;
        // Trials without a stop are counted apart and left out of the percentiles, so read those
        // together with this count.
        int never = 0;
        for (size_t trial = 0; trial < at[way].size(); ++trial) {
            const qint64 stop = stoppedAfter(log, at[way][trial]);
            if (stop < 0)
                ++never;
            else
                delays.push_back(double(stop - at[way][trial]));
            if (stop < 0 || stop - at[way][trial] > 300)
                std::printf("  %s, trial %zu: %lld ms\n", names[way], trial,
                            static_cast<long long>(stop - at[way][trial]));
        }
        std::printf("  %-13s median %6.1f  p99 %6.1f  max %6.1f  never %d\n", names[way], percentile(delays, 0.5),
                    percentile(delays, 0.99), percentile(delays, 1.0), never);
    }
}

void holdFigures(const QString &folder, int seconds)
{
    const QString logPath = folder + QStringLiteral("/hold.log");
    SimProcess sim({QStringLiteral("--log"), logPath, QStringLiteral("--telemetry"), QStringLiteral("10")});
    Drive drive;
    runFor(500);
    const qint64 pressed = wallNow();
    QTest::keyPress(drive.panel, Qt::Key_Up);
    runFor(seconds * 1000);
    const qint64 released = wallNow();
    QTest::keyRelease(drive.panel, Qt::Key_Up);
    runFor(400);
    const QList<LogEntry> log = readLog(logPath);
    int stops = 0;
    // 0 means no move seen yet, so the first command in the window sets the start and gives no
    // gap.
    qint64 lastMove = 0;
    qint64 longest = 0;
    int moves = 0;
    for (const LogEntry &entry : log) {
        // The release itself is outside the window, so the stop it causes is not counted as one
        // while held.
        if (entry.epoch() < pressed || entry.epoch() >= released)
            continue;
        // Any state other than Forward counts, once for each log entry that says so. Entries
        // without a car state say nothing about motion and are skipped.
        if (!entry.car().isEmpty() && entry.car() != QLatin1String("Forward"))
            ++stops;
        // Gaps are taken from the car's side, so they include delays on the way. Commands at 1000,
        // 1100 and 1230 ms give a longest gap of 130, printed as 30 ms of slack used beyond the
        // 100 ms period.
        if (entry.isCommand()) {
            if (lastMove > 0)
                longest = std::max(longest, entry.epoch() - lastMove);
            lastMove = entry.epoch();
            ++moves;
        }
    }
    std::printf("a key held %d s with a status line every 10 ms arriving: %d moves, longest between two at the "
                "car %lld ms (the car stops past 250), slack used %lld of T - P = 150 ms, stops while held %d\n",
                seconds, moves, static_cast<long long>(longest), static_cast<long long>(longest - 100), stops);
}

void roundTripFigures(const QString &folder, int latencyMs)
{
    const QString logPath = folder + QStringLiteral("/trip.log");
    SimProcess sim({QStringLiteral("--log"), logPath, QStringLiteral("--latency"), QString::number(latencyMs)});
    Drive drive;
    std::vector<double> differences;
    for (int round = 0; round < 10; ++round) {
        QTest::keyPress(drive.panel, Qt::Key_Up);
        runFor(1000);
        QTest::keyRelease(drive.panel, Qt::Key_Up);
        runFor(300);
        // Empty when the panel has no round trip to show. Such a round prints -1 and adds nothing
        // to the differences.
        const std::optional<qint64> shown = drive.panel->health().roundTripMs;
        // The simulator's own measure over the same last answers.
        std::vector<double> measured;
        for (const LogEntry &entry : readLog(logPath)) {
            if (entry.isCommand())
                measured.push_back(entry.object.value(QStringLiteral("replied_ms")).toDouble()
                                   - entry.object.value(QStringLiteral("received_ms")).toDouble());
        }
        // The log is read from its start each round, so older answers are dropped and the last
        // nine kept: of 25, the first 16 go. The minimum keeps the iterator inside the vector when
        // there are fewer than nine. The median of nine is the fifth in order.
        measured.erase(measured.begin(), measured.end() - std::min<qsizetype>(measured.size(), 9));
        if (shown)
            differences.push_back(double(*shown) - percentile(measured, 0.5));
        std::printf("  round %d: shown %lld ms, at the simulator %.0f ms\n", round,
                    static_cast<long long>(shown.value_or(-1)), percentile(measured, 0.5));
    }
    std::printf("round trip over a %d ms hop: shown minus the simulator's, median %.1f ms, largest %.1f ms\n",
                latencyMs, percentile(differences, 0.5), percentile(differences, 1.0));
}

} // namespace

int main(int argc, char *argv[])
{
    testing::prepareEnvironment();
    QApplication app(argc, argv);
    QCommandLineParser options;
    options.addOptions(
        {{QStringLiteral("trials"), QStringLiteral("Trials of each stop."), QStringLiteral("n"), QStringLiteral("50")},
         {QStringLiteral("hold"), QStringLiteral("Seconds a key is held."), QStringLiteral("s"), QStringLiteral("10")},
         {QStringLiteral("latency"), QStringLiteral("The simulated radio hop, ms."), QStringLiteral("ms"),
          QStringLiteral("20")}});
    options.process(app);
    // Holds the three logs and is removed at the end. Each measurement starts its own simulator
    // with its own log file, so entries of one never count in another.
    QTemporaryDir folder;
    stopFigures(folder.path(), options.value(QStringLiteral("trials")).toInt());
    holdFigures(folder.path(), options.value(QStringLiteral("hold")).toInt());
    roundTripFigures(folder.path(), options.value(QStringLiteral("latency")).toInt());
    return 0;
}
