// kelvaro-sim: the ZigBee module and the Kelvaro car on a pseudo-terminal, for
// trying and testing the console without hardware.
#include "serial/PortDirectory.h"
#include "tools/sim/Simulator.h"
#include "tools/sim/StatusScreen.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

// Read end first, write end second. Global because a signal handler is given nothing but the
// signal's number.
int signalPipe[2];

// Only passes the number on through the pipe: write() may be called in a signal handler, while
// Qt's functions and printf() may not. The event loop reads the byte and acts on it in ordinary
// code.
void onSignal(int signal)
{
    const char byte = char(signal);
    (void)!::write(signalPipe[1], &byte, 1);
}

} // namespace

// Checks all the words before anything is opened, then sets up the signals, starts the simulator
// and runs the event loop. The status is 2 for words it cannot take and 1 if the pipe or the
// simulator fails to start. The locals go in reverse order when main returns: the screen before
// the simulator it refers to, and the simulator before the application.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral(KELVARO_VERSION));
    QCommandLineParser options;
    // The 5 ms here repeats Simulator::kCommandGapMs, and the quarter second under --replay
    // repeats the settle time in startReplay(); change them together.
    options.setApplicationDescription(
        QStringLiteral("Plays the ZigBee module and the Kelvaro car behind it on a pseudo-terminal, published as\n"
                       "COMn in the console's port folder ($XDG_RUNTIME_DIR/kelvaro/ports). Commands are\n"
                       "taken to be complete when the line is idle for 5 ms; every answer ends in CR LF.\n"
                       "SIGUSR1 cuts the link (nothing read or answered) and restores it, by turns.\n\n")
        + QString::fromLatin1(sim::moduleAnswersHelp()) + QStringLiteral("\n")
        + QString::fromLatin1(sim::carAnswersHelp())
        + QStringLiteral("\nAnything else: ERROR: not understood: neither an AT command nor a JSON car command"));
    options.addHelpOption();
    options.addVersionOption();
    options.addOption({QStringLiteral("port"),
                       QStringLiteral("Publish as COM<n> (default: the first that names no device)."),
                       QStringLiteral("n")});
    options.addOption({QStringLiteral("telemetry"), QStringLiteral("The car sends its status every <ms> milliseconds."),
                       QStringLiteral("ms")});
    options.addOption({QStringLiteral("waves"),
                       QStringLiteral("Send <n> series for the plot, as label:value lines (w1:..,w2:..): sines\n"
                                      "of 0.5, 1, 1.5 ... Hz with a little noise."),
                       QStringLiteral("n")});
    options.addOption({QStringLiteral("rate"), QStringLiteral("With --waves: <hz> lines a second (default 100)."),
                       QStringLiteral("hz")});
    options.addOption({QStringLiteral("latency"),
                       QStringLiteral("The car's answers leave <ms> milliseconds after its commands."),
                       QStringLiteral("ms")});
    options.addOption({QStringLiteral("log"),
                       QStringLiteral("Append one JSON line per command received, and per change of the car's\n"
                                      "motion (\"car\": Forward, Stopped...), with times, to <file>."),
                       QStringLiteral("file")});
    options.addOption({QStringLiteral("refuse"),
                       QStringLiteral("Answer ERROR to every command that begins with <text> (a module that\n"
                                      "refuses a setting, as for a batch of modules with a bad one)."),
                       QStringLiteral("text")});
    options.addOption({QStringLiteral("replay"),
                       QStringLiteral("In place of the module and the car, play the console's capture <file> (a\n"
                                      "regular file, read as it plays) to each opening of the port, a quarter\n"
                                      "second after it opens, at line speed."),
                       QStringLiteral("file")});
    options.addOption({QStringLiteral("times"),
                       QStringLiteral("With --replay: play each line at its recorded time (a capture made with\n"
                                      "记录时带时间), taking the times off again. A line follows the one before\n"
                                      "it after the difference of their times, at once where the clock went back,\n"
                                      "and after 60 s at the most.")});
    options.addOption(
        {QStringLiteral("baud"),
         QStringLiteral("With --replay: line speed for <rate> (default: the rate the port is opened with)."),
         QStringLiteral("rate")});
    // Words it cannot take are refused with status 2, as command-line tools do.
    const auto refuse = [](const QString &why) {
        // Returns the status, so that a check can report and leave main in one statement.
        std::fprintf(stderr, "kelvaro-sim: %s (see --help)\n", qUtf8Printable(why));
        return 2;
    };
    // parse() only reports, where process() would print its own message and exit with status 1. It
    // does not act on --help and --version either, hence the two checks below.
    if (!options.parse(app.arguments())) {
        // The full stop is taken off because more text follows: "Unknown option 'x' (see --help)".
        const QString error = options.errorText(); // "Unknown option 'x'." names it
        return refuse(error.endsWith(u'.') ? error.chopped(1) : error);
    }
    // showHelp() and showVersion() end the process themselves, so neither falls through to the
    // checks after them.
    if (options.isSet(QStringLiteral("help")))
        options.showHelp(0);
    if (options.isSet(QStringLiteral("version")))
        options.showVersion();
    if (!options.positionalArguments().isEmpty())
        return refuse(QStringLiteral("unexpected argument \"%1\"").arg(options.positionalArguments().first()));

    sim::Options settings;
    // Shared by the numbers below: each toInt() sets it afresh, and it is looked at before the
    // next one.
    bool ok = true;
    // A missing option leaves port at 0, which lets start() choose. A 0 typed by the user is
    // refused, so the two cases stay apart.
    if (options.isSet(QStringLiteral("port"))) {
        const QString port = options.value(QStringLiteral("port"));
        settings.port = port.toInt(&ok);
        if (!ok || settings.port < 1 || settings.port > serial::kPortCount)
            return refuse(
                QStringLiteral("--port takes a number from 1 to %1, not \"%2\"").arg(serial::kPortCount).arg(port));
    }
    if (options.isSet(QStringLiteral("telemetry"))) {
        const QString every = options.value(QStringLiteral("telemetry"));
        settings.telemetryMs = every.toInt(&ok);
        // 0 means no telemetry inside Options, but that is asked for by leaving the option out; as
        // a typed value it is refused.
        if (!ok || settings.telemetryMs < 1)
            return refuse(QStringLiteral("--telemetry takes a number of milliseconds above 0, not \"%1\"").arg(every));
    }
    if (options.isSet(QStringLiteral("latency"))) {
        const QString latency = options.value(QStringLiteral("latency"));
        settings.latencyMs = latency.toInt(&ok);
        if (!ok || settings.latencyMs < 0 || settings.latencyMs > 60000)
            return refuse(QStringLiteral("--latency takes 0 to 60000 milliseconds, not \"%1\"").arg(latency));
    }
    if (options.isSet(QStringLiteral("waves"))) {
        const QString waves = options.value(QStringLiteral("waves"));
        settings.waves = waves.toInt(&ok);
        if (!ok || settings.waves < 1 || settings.waves > 64)
            return refuse(QStringLiteral("--waves takes 1 to 64 series, not \"%1\"").arg(waves));
    }
    // Has to come after --waves is read, since it looks at settings.waves. The order on the
    // command line does not matter: --rate 50 --waves 3 is accepted.
    if (options.isSet(QStringLiteral("rate"))) {
        const QString rate = options.value(QStringLiteral("rate"));
        settings.wavesPerSecond = rate.toInt(&ok);
        if (settings.waves == 0)
            return refuse(QStringLiteral("--rate goes with --waves N"));
        // sendWaves() divides by this rate, so it must not be 0. At the upper end, 10000 a second,
        // the 1 ms tick has about ten lines to send.
        if (!ok || settings.wavesPerSecond < 1 || settings.wavesPerSecond > 10000)
            return refuse(QStringLiteral("--rate takes 1 to 10000 lines a second, not \"%1\"").arg(rate));
    }
    // An option that was not given yields an empty value, which Simulator takes as no log, no
    // refusal and no capture.
    settings.logFile = options.value(QStringLiteral("log"));
    settings.refuse = options.value(QStringLiteral("refuse")).toLatin1();
    settings.replayFile = options.value(QStringLiteral("replay"));
    settings.replayTimes = options.isSet(QStringLiteral("times"));
    if (settings.replayFile.isEmpty() && (settings.replayTimes || options.isSet(QStringLiteral("baud"))))
        return refuse(QStringLiteral("--times and --baud go with --replay FILE"));
    if (options.isSet(QStringLiteral("baud"))) {
        const QString rate = options.value(QStringLiteral("baud"));
        settings.replayBaud = rate.toInt(&ok);
        // Not limited to the standard rates that baudOf() knows: the number is only used to work
        // out the pace and is not set on the line.
        if (!ok || settings.replayBaud < 50 || settings.replayBaud > 4000000)
            return refuse(QStringLiteral("--baud takes a rate from 50 to 4000000, not \"%1\"").arg(rate));
        // Refused rather than ignored: with recorded times the rate given to Replay is 0.0, and
        // --baud would have no effect.
        if (settings.replayTimes)
            return refuse(QStringLiteral("--baud paces a capture without times; --times plays at the recorded times"));
    }

    // Ctrl+C, SIGTERM, a closed terminal (SIGHUP) and Ctrl+\ (SIGQUIT) end the
    // event loop, so that the link is removed. SIGKILL leaves it behind, but
    // its lock goes: a stale link that nobody offers. SIGUSR1 cuts the link
    // and restores it, by turns.
    if (::pipe(signalPipe) != 0)
        return 1;
    // Set after the pipe exists, as the handler writes to it, and before the link is published. A
    // signal that comes during start() waits in the pipe until the event loop runs.
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1})
        std::signal(signal, onSignal);
    sim::Simulator simulator(settings);
    QSocketNotifier signalled(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&signalled, &QSocketNotifier::activated, &app, [&simulator] {
        char signal = 0;
        // One byte is taken per call; while more are waiting, the notifier fires again. Two
        // SIGUSR1 bytes in the pipe therefore cut the link and restore it.
        if (::read(signalPipe[0], &signal, 1) == 1 && signal == SIGUSR1)
            simulator.setCut(!simulator.cut());
        else
            QCoreApplication::quit();
    });

    QString error;
    // Leaving here still runs the simulator's destructor, which withdraws the link if it was
    // already published.
    if (!simulator.start(&error)) {
        std::fprintf(stderr, "kelvaro-sim: %s\n", qPrintable(error));
        return 1;
    }
    // A replay answers no commands and so emits no handled() for a status screen to show; plain
    // lines are printed instead.
    if (simulator.replaying()) {
        std::printf("kelvaro-sim: COM%d (%s) plays %s to each opening\n", simulator.portNumber(),
                    qPrintable(simulator.devicePath()), qPrintable(settings.replayFile));
        // Output to a pipe or file is held in a buffer, so without this a script waiting for the
        // line would not see it in time.
        std::fflush(stdout);
        // Connecting after start() misses nothing: the playing begins from a timer, and that needs
        // the event loop, which is not running yet.
        QObject::connect(&simulator, &sim::Simulator::replayStarted, &app, [](qint64 bytes, double rate) {
            // A rate of 0 marks recorded times, as set in startReplay(). At 115200 baud and 10
            // bits a byte the first form prints 11520 bytes/s.
            if (rate > 0)
                std::printf("playing %lld bytes at %.0f bytes/s\n", static_cast<long long>(bytes), rate);
            else
                std::printf("playing %lld bytes at their recorded times\n", static_cast<long long>(bytes));
            std::fflush(stdout);
        });
        QObject::connect(&simulator, &sim::Simulator::replayFinished, &app, [] {
            std::printf("played\n");
            std::fflush(stdout);
        });
        return app.exec();
    }
    sim::StatusScreen screen(simulator);
    return app.exec();
}
