#include "tests/support/WindowsNative.h"

#include <QWidget>

#include <windows.h>

#include <cstring>
#include <string>

namespace testing {

NativeFrame nativeFrameOf(QWidget *window)
{
    const LONG style = GetWindowLongW(reinterpret_cast<HWND>(window->winId()), GWL_STYLE);
    return {(style & WS_THICKFRAME) != 0, (style & WS_MAXIMIZEBOX) != 0};
}

void setSystemClipboardText(const QString &text)
{
    if (!OpenClipboard(nullptr))
        return;
    EmptyClipboard();
    const std::wstring characters = text.toStdWString();
    const SIZE_T bytes = (characters.size() + 1) * sizeof(wchar_t);
    if (HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
        std::memcpy(GlobalLock(data), characters.c_str(), bytes);
        GlobalUnlock(data);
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
