// The console as the program shows it: on Windows the window's own messages
// for its system menu reach the console's handler, and the icon shown while
// the minimized window is dragged is the console's. (Elsewhere the window
// manager owns that menu; see WindowMenu.h.)
#pragma once

#include "console/CTAMRIVODlg.h"

namespace app {

class ConsoleWindow : public CTAMRIVODlg {
    Q_OBJECT
public:
    using CTAMRIVODlg::CTAMRIVODlg;
    ~ConsoleWindow() override;

#ifdef Q_OS_WIN
protected:
    bool nativeEvent(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    void *m_dragIcon = nullptr; // an HICON, made when first asked for
#endif
};

} // namespace app
