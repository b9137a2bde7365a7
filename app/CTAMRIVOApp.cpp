#include "app/CTAMRIVOApp.h"

#include "app/SignalQuit.h"
#include "console/CTAMRIVODlg.h"

#include <QApplication>

bool CTAMRIVOApp::InitInstance()
{
    CTAMRIVODlg dlg;
    m_pMainWnd = &dlg;
    // kill, Ctrl+C and a closed session end the console (and any box open over
    // it) as their close boxes do.
    const app::SignalQuit quit([] { QApplication::closeAllWindows(); });
    dlg.exec(); // how the console ended does not matter: the run ends with it
    m_pMainWnd = nullptr;
    return false;
}
