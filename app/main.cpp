#include "app/CTAMRIVOApp.h"
#include "app/DisplayCheck.h"
#include "app/QtTranslations.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (const QString reason = app::missingDisplayMessage(); !reason.isEmpty()) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(reason));
        return 1;
    }
    QApplication application(argc, argv);
    app::installQtTranslations(application);
    CTAMRIVOApp theApp;
    theApp.InitInstance();
    return 0;
}
