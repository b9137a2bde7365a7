#include "app/CTAMRIVOApp.h"

#include "app/FontCheck.h"
#include "app/SignalQuit.h"
#include "console/CTAMRIVODlg.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>

bool CTAMRIVOApp::InitInstance()
{
    CTAMRIVODlg dlg;
    m_pMainWnd = &dlg;
    // kill, Ctrl+C and a closed session end the console (and any box open over
    // it) as their close boxes do.
    const app::SignalQuit quit([] { QApplication::closeAllWindows(); });
    // Said once at start, on standard error and over the window, in words that
    // need no Chinese font.
    if (const QString missing = app::missingChineseFontMessage(); !missing.isEmpty()) {
        std::fprintf(stderr, "Kelvaro: %s\n", qUtf8Printable(missing));
        dlg.show();
        QMessageBox::warning(&dlg, QCoreApplication::applicationName(), missing);
    }
    dlg.exec(); // how the console ended does not matter: the run ends with it
    m_pMainWnd = nullptr;
    return false;
}
