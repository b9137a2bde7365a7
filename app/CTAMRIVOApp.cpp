#include "app/CTAMRIVOApp.h"

#include "app/ConsoleWindow.h"
#include "app/FontCheck.h"
#include "app/ScreenFit.h"
#include "app/SignalQuit.h"
#include "app/WindowMenu.h"
#include "base/TextCodec.h"
#include "console/CTAMRIVODlg.h"
#include "console/RememberedFile.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>

bool CTAMRIVOApp::InitInstance()
{
    // Before anything reads the remembered settings.
    const QString setAside = console::setAsideUnsoundRememberedFile();
    if (!setAside.isEmpty())
        std::fprintf(stderr, "Kelvaro: %s\n", qUtf8Printable(setAside));
    app::fitWindowFontToScreen(CTAMRIVODlg::kFrameFlags);
    app::ConsoleWindow dlg(base::TextCodec::forLocale());
    app::decorate(dlg);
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
    if (!setAside.isEmpty()) {
        dlg.show();
        QMessageBox::warning(&dlg, QCoreApplication::applicationName(), setAside);
    }
    if (!m_captureFile.isEmpty() && !dlg.capture().start(m_captureFile, false))
        std::fprintf(stderr, "Kelvaro: cannot capture into %s\n", qUtf8Printable(m_captureFile));
    dlg.exec(); // how the console ended does not matter: the run ends with it
    return false;
}
