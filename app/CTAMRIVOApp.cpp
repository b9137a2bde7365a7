#include "app/CTAMRIVOApp.h"

#include "console/CTAMRIVODlg.h"

bool CTAMRIVOApp::InitInstance()
{
    CTAMRIVODlg dlg;
    m_pMainWnd = &dlg;
    dlg.exec(); // how the console ended does not matter: the run ends with it
    m_pMainWnd = nullptr;
    return false;
}
