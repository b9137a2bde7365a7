/*
 * Asks Win32 directly about a window's frame, its system menu and the clipboard, past Qt's own
 * layer. The menu can be read as it stands or after the window was told that it opens, which shows
 * whether its items depend on that message. Each clipboard function opens the clipboard, does its
 * work and closes it; if it cannot be opened, nothing is set and the text read is empty.
 */
#include "tests/support/WindowsNative.h"

#include <QWidget>

#include <windows.h>

#include <cstring>
#include <string>

namespace testing {

NativeFrame nativeFrameOf(QWidget *window)
{
    const HWND handle = reinterpret_cast<HWND>(window->winId());
    const LONG style = GetWindowLongW(handle, GWL_STYLE);
    const HMENU menu = GetSystemMenu(handle, FALSE);
    const auto enabled = [menu](UINT command) {
        const UINT state = GetMenuState(menu, command, MF_BYCOMMAND);
        return state != UINT(-1) && !(state & (MF_GRAYED | MF_DISABLED));
    };
    return {(style & WS_THICKFRAME) != 0, (style & WS_MAXIMIZEBOX) != 0, enabled(SC_SIZE), enabled(SC_MAXIMIZE)};
}

QList<NativeMenuItem> systemMenuOf(QWidget *window, bool announce)
{
    const HWND handle = reinterpret_cast<HWND>(window->winId());
    const HMENU menu = GetSystemMenu(handle, FALSE);
    if (announce) {
        // SendMessageW returns only when the window has handled the message, so changes it makes
        // to the items are in place before they are read.
        SendMessageW(handle, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
        SendMessageW(handle, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(0, TRUE));
    }
    QList<NativeMenuItem> items;
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        NativeMenuItem item;
        item.id = GetMenuItemID(menu, i);
        wchar_t text[256] = {};
        // A separator has no string and leaves the zeroed buffer as it is, so its text is empty.
        GetMenuStringW(menu, UINT(i), text, 255, MF_BYPOSITION);
        item.text = QString::fromWCharArray(text);
        // Asked by position, since separators have no command of their own to ask by.
        const UINT state = GetMenuState(menu, UINT(i), MF_BYPOSITION);
        item.enabled = !(state & (MF_GRAYED | MF_DISABLED));
        item.checked = (state & MF_CHECKED) != 0;
        items.append(item);
    }
    return items;
}

void chooseSystemCommand(QWidget *window, unsigned id)
{
    SendMessageW(reinterpret_cast<HWND>(window->winId()), WM_SYSCOMMAND, id, 0);
}

void setSystemClipboardText(const QString &text)
{
    if (!OpenClipboard(nullptr))
        return;
    EmptyClipboard();
    const std::wstring characters = text.toStdWString();
    // One more for the closing null: "AB" takes 3 characters, 6 bytes on Windows.
    const SIZE_T bytes = (characters.size() + 1) * sizeof(wchar_t);
    if (HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
        std::memcpy(GlobalLock(data), characters.c_str(), bytes);
        GlobalUnlock(data);
        // Once accepted, the memory belongs to the system; it is freed here only when the
        // clipboard refuses it.
        if (!SetClipboardData(CF_UNICODETEXT, data))
            GlobalFree(data);
    }
    CloseClipboard();
}

QString systemClipboardText()
{
    QString text;
    if (!OpenClipboard(nullptr))
        return text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        text = QString::fromWCharArray(static_cast<const wchar_t *>(GlobalLock(data)));
        GlobalUnlock(data);
    }
    CloseClipboard();
    return text;
}

} // namespace testing
