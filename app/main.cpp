#include "app/CTAMRIVOApp.h"
#include "app/DisplayCheck.h"
#include "app/QtTranslations.h"
#include "app/ScaleRounding.h"

#include <QApplication>
#include <QCommandLineParser>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (const QString reason = app::missingDisplayMessage(); !reason.isEmpty()) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(reason));
        return 1;
    }
    app::chooseScaleRounding();
    QApplication application(argc, argv);
    app::installQtTranslations(application);
    QCommandLineParser options;
    options.setApplicationDescription(QStringLiteral("Kelvaro: a ZigBee module's and the Kelvaro car's console"));
    options.addHelpOption();
    options.addOption({QStringLiteral("log"),
                       QStringLiteral("Capture every received byte into FILE from the start, appending to it."),
                       QStringLiteral("FILE")});
    options.process(application);
    // What it cannot take is refused with status 2, as command-line tools do,
    // rather than a capture into only the last file or words ignored.
    const auto refuse = [](const QString &why) {
        std::fprintf(stderr, "Kelvaro: %s (see --help)\n", qUtf8Printable(why));
        return 2;
    };
    if (options.values(QStringLiteral("log")).size() > 1)
        return refuse(QStringLiteral("--log is given once: a capture goes into one file"));
    if (!options.positionalArguments().isEmpty())
        return refuse(QStringLiteral("unexpected argument \"%1\"").arg(options.positionalArguments().first()));
    CTAMRIVOApp theApp;
    theApp.setCaptureFile(options.value(QStringLiteral("log")));
    theApp.InitInstance();
    return 0;
}
