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

namespace {

// The boxes open over the console (one of its own, or one of the start's),
// closed as their close boxes would: each ends its own modal loop.
void closeBoxes()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->isModal())
            window->close();
    }
}

} // namespace

bool CTAMRIVOApp::InitInstance()
{
    // kill, Ctrl+C and a closed session end the run from before the first box:
    // a box of the start is closed and the console never comes up; a running
    // console ends as its close box ends it, its own windows remembered open
    // as at any end (closing each of them would be taken for the user's).
    bool quitting = false;
    CTAMRIVODlg *running = nullptr;
    const app::SignalQuit quit([&] {
        quitting = true;
        closeBoxes();
        if (running)
            running->reject();
    });
    // Before anything reads the remembered settings.
    const QString setAside = console::setAsideUnsoundRememberedFile();
    if (!setAside.isEmpty())
        std::fprintf(stderr, "Kelvaro: %s\n", qUtf8Printable(setAside));
    app::fitWindowFontToScreen(CTAMRIVODlg::kFrameFlags);
    app::ConsoleWindow dlg(base::TextCodec::forLocale());
    app::decorate(dlg);
    running = &dlg;
    // Said once at start, on standard error and over the window, in words that
    // need no Chinese font.
    if (const QString missing = app::missingChineseFontMessage(); !missing.isEmpty()) {
        std::fprintf(stderr, "Kelvaro: %s\n", qUtf8Printable(missing));
        dlg.show();
        QMessageBox::warning(&dlg, QCoreApplication::applicationName(), missing);
    }
    if (!setAside.isEmpty() && !quitting) {
        dlg.show();
        QMessageBox::warning(&dlg, QCoreApplication::applicationName(), setAside);
    }
    if (quitting)
        return false;
    if (!m_captureFile.isEmpty() && !dlg.capture().start(m_captureFile, false))
        std::fprintf(stderr, "Kelvaro: cannot capture into %s\n", qUtf8Printable(m_captureFile));
    dlg.exec(); // how the console ended does not matter: the run ends with it
    return false;
}
