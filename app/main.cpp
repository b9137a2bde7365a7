/*
 * Checks the display, starts Qt, reads the command line and runs the console until it ends.
 * Failure to find a display gives exit status 1.
 */
#include "app/CTAMRIVOApp.h"
#include "app/DisplayCheck.h"
#include "app/QtTranslations.h"

#include <QApplication>
#include <QCommandLineParser>

#include <cstdio>

int main(int argc, char *argv[])
{
    // Must come before QApplication, whose constructor aborts the process without a usable
    // display.
    if (const QString reason = app::missingDisplayMessage(); !reason.isEmpty()) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(reason));
        return 1;
    }
    QApplication application(argc, argv);
    app::installQtTranslations(application);
    QCommandLineParser options;
    options.setApplicationDescription(QStringLiteral("Kelvaro: a ZigBee module's and the Kelvaro car's console"));
    options.addHelpOption();
    options.addOption({QStringLiteral("log"),
                       QStringLiteral("Capture every received byte into FILE from the start, appending to it."),
                       QStringLiteral("FILE")});
    // Ends the process itself for --help or an unknown option, so no console is built then.
    options.process(application);
    CTAMRIVOApp theApp;
    theApp.setCaptureFile(options.value(QStringLiteral("log")));
    theApp.InitInstance();
    return 0;
}
