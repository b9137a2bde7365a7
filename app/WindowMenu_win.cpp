// The window menu on Windows: the window's own system menu, extended.
#include "app/WindowMenu.h"

#include "resources/resource.h"

#include <QCoreApplication>
#include <QWidget>

#include <windows.h>

namespace app {

void WindowMenu::build(const QString &text)
{
    QWidget *window = m_window;
    // The window's own copy of its system menu, not a fresh default one.
    if (HMENU systemMenu = GetSystemMenu(reinterpret_cast<HWND>(window->winId()), FALSE)) {
        // The window has a fixed size: nothing sizes or maximizes it.
        EnableMenuItem(systemMenu, SC_SIZE, MF_BYCOMMAND | MF_GRAYED);
        EnableMenuItem(systemMenu, SC_MAXIMIZE, MF_BYCOMMAND | MF_GRAYED);
        AppendMenuW(systemMenu, MF_SEPARATOR, 0, nullptr);
        AppendMenuW(systemMenu, MF_STRING, IDM_ABOUTBOX, reinterpret_cast<LPCWSTR>(text.utf16()));
        if (m_commands) {
            for (const console::WindowCommand &command : m_commands()) {
                if (command.separatorBefore)
                    AppendMenuW(systemMenu, MF_SEPARATOR, 0, nullptr);
                AppendMenuW(systemMenu, MF_STRING, command.id, reinterpret_cast<LPCWSTR>(command.text.utf16()));
            }
            // Their state is given when the menu opens, and whenever it changes.
            QCoreApplication::instance()->installNativeEventFilter(this);
            showCommands();
        }
    }
}

void WindowMenu::showCommands()
{
    const QList<console::WindowCommand> commands = m_commands();
    const HMENU systemMenu = GetSystemMenu(reinterpret_cast<HWND>(m_window->winId()), FALSE);
    for (const console::WindowCommand &command : commands) {
        ModifyMenuW(systemMenu, command.id, MF_BYCOMMAND | MF_STRING, command.id,
                    reinterpret_cast<LPCWSTR>(command.text.utf16()));
        EnableMenuItem(systemMenu, command.id, MF_BYCOMMAND | (command.enabled ? MF_ENABLED : MF_GRAYED));
        CheckMenuItem(systemMenu, command.id, MF_BYCOMMAND | (command.checked ? MF_CHECKED : MF_UNCHECKED));
    }
}

bool WindowMenu::nativeEventFilter(const QByteArray &, void *message, qintptr *)
{
    const MSG *msg = static_cast<const MSG *>(message);
    // As the menu opens Windows sends WM_INITMENU and WM_INITMENUPOPUP with
    // its handle. (Wine sends neither to the window when the menu opens from
    // the keyboard, which is why the items also follow every change.)
    const bool opening = msg->message == WM_INITMENU || msg->message == WM_INITMENUPOPUP;
    if (opening && msg->hwnd == reinterpret_cast<HWND>(m_window->winId())
        && reinterpret_cast<HMENU>(msg->wParam) == GetSystemMenu(msg->hwnd, FALSE))
        showCommands();
    return false;
}

WindowMenu::SystemCommand WindowMenu::systemHandling(QWidget *window)
{
    // What the system does with a command the console leaves to it.
    return [hwnd = reinterpret_cast<HWND>(window->winId())](quint32 command, qint64 parameter) {
        DefWindowProcW(hwnd, WM_SYSCOMMAND, command, parameter);
    };
}

} // namespace app
