#include "app/CTAMRIVOApp.h"
#include "app/CommandLine.h"
#include "app/DisplayCheck.h"
#include "app/ScaleRounding.h"
#include "app/Translations.h"
#include "resources/version.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    app::CommandLine commandLine;
    QStringList given;
    for (int i = 0; i < argc; ++i)
        given << QString::fromLocal8Bit(argv[i]);
    QString platform;
    app::CommandLine::withoutQtOptions(given, &platform);
    if (const QString reason = app::missingDisplayMessage(platform); !reason.isEmpty()) {
        // What the command line asks for needs no window.
        QCoreApplication headless(argc, argv);
        if (const std::optional<int> status =
                commandLine.read(app::CommandLine::withoutQtOptions(QCoreApplication::arguments())))
            return *status;
        std::fprintf(stderr, "%s\n", qUtf8Printable(reason));
        return 1;
    }
    app::chooseScaleRounding();
    QApplication application(argc, argv);
    // Ties the window to its launcher and icon on Wayland.
    QGuiApplication::setDesktopFileName(QStringLiteral(KELVARO_APP_ID));
    app::installTranslations(application);
    // Read after Qt took its own options (-platform, -style ...) out.
    if (const std::optional<int> status = commandLine.read(QCoreApplication::arguments()))
        return *status;
    app::installWindowTranslations(application);
    CTAMRIVOApp theApp;
    theApp.setCaptureFile(commandLine.captureFile());
    theApp.InitInstance();
    return 0;
}
