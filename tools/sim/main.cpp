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

int signalPipe[2];

void onSignal(int)
{
    const char byte = 1;
    (void)!::write(signalPipe[1], &byte, 1);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser options;
    options.setApplicationDescription(
        QStringLiteral("Plays the ZigBee module and the Kelvaro car behind it on a pseudo-terminal, published as\n"
                       "COMn in the console's port folder ($XDG_RUNTIME_DIR/kelvaro/ports). Commands are\n"
                       "taken to be complete when the line is idle for 5 ms; every answer ends in CR LF.\n\n")
        + QString::fromLatin1(sim::moduleAnswersHelp()) + QStringLiteral("\n")
        + QString::fromLatin1(sim::carAnswersHelp())
        + QStringLiteral("\nAnything else: ERROR: not understood: neither an AT command nor a JSON car command"));
    options.addHelpOption();
    options.addOption({QStringLiteral("port"),
                       QStringLiteral("Publish as COM<n> (default: the first that names no device)."),
                       QStringLiteral("n")});
    options.addOption({QStringLiteral("telemetry"), QStringLiteral("The car sends its status every <ms> milliseconds."),
                       QStringLiteral("ms")});
    options.addOption({QStringLiteral("log"), QStringLiteral("Append one JSON line per command received to <file>."),
                       QStringLiteral("file")});
    // Words it cannot take are refused with status 2, as command-line tools do.
    const auto refuse = [](const QString &why) {
        std::fprintf(stderr, "kelvaro-sim: %s (see --help)\n", qUtf8Printable(why));
        return 2;
    };
    if (!options.parse(app.arguments()))
        return refuse(options.errorText());
    if (options.isSet(QStringLiteral("help")))
        options.showHelp(0);
    if (!options.positionalArguments().isEmpty())
        return refuse(QStringLiteral("unexpected argument \"%1\"").arg(options.positionalArguments().first()));

    sim::Options settings;
    bool ok = true;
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
        if (!ok || settings.telemetryMs < 1)
            return refuse(QStringLiteral("--telemetry takes a number of milliseconds above 0, not \"%1\"").arg(every));
    }
    settings.logFile = options.value(QStringLiteral("log"));

    // Ctrl+C, SIGTERM, a closed terminal (SIGHUP) and Ctrl+\ (SIGQUIT) end the
    // event loop, so that the link is removed. SIGKILL leaves it behind, but
    // its lock goes: a stale link that nobody offers.
    if (::pipe(signalPipe) != 0)
        return 1;
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
        std::signal(signal, onSignal);
    QSocketNotifier signalled(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&signalled, &QSocketNotifier::activated, &app, &QCoreApplication::quit);

    sim::Simulator simulator(settings);
    QString error;
    if (!simulator.start(&error)) {
        std::fprintf(stderr, "kelvaro-sim: %s\n", qPrintable(error));
        return 1;
    }
    sim::StatusScreen screen(simulator);
    return app.exec();
}
