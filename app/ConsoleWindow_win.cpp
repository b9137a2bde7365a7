/*
 * Takes two window messages before Qt does: system menu commands go to OnSysCommand, and the drag
 * icon is answered from a handle made once; other messages go on to the base class.
 */
#include "app/ConsoleWindow.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>

#include <windows.h>

namespace app {

ConsoleWindow::~ConsoleWindow()
{
    if (m_dragIcon)
        DestroyIcon(static_cast<HICON>(m_dragIcon));
}

bool ConsoleWindow::nativeEvent(const QByteArray &eventType, void *message, qintptr *result)
{
    const MSG *msg = static_cast<const MSG *>(message);
    if (msg->message == WM_SYSCOMMAND) {
        OnSysCommand(static_cast<quint32>(msg->wParam), static_cast<qint64>(msg->lParam));
        *result = 0;
        return true;
    }
    if (msg->message == WM_QUERYDRAGICON) {
        // The window keeps this handle for later requests, and the destructor frees it.
        if (!m_dragIcon)
            m_dragIcon = windowIcon().pixmap(32).toImage().toHICON();
        *result = reinterpret_cast<qintptr>(m_dragIcon);
        return true;
    }
    return CTAMRIVODlg::nativeEvent(eventType, message, result);
}

} // namespace app
