/*
 * Copies the clipboard's Unicode text straight from the memory block the system holds, with the
 * line breaks as they are there.
 */
#include "textview/ClipboardText.h"

#include <QGuiApplication>

#include <windows.h>

namespace textview {

bool systemClipboardText(QString *text)
{
    if (QGuiApplication::platformName() != QStringLiteral("windows") || !IsClipboardFormatAvailable(CF_UNICODETEXT)
        || !OpenClipboard(nullptr))
        return false;
    bool found = false;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto *characters = static_cast<const wchar_t *>(GlobalLock(data))) {
            // The block may be larger than its text: the scan ends at the first NUL, or at the
            // block's end without one.
            const SIZE_T most = GlobalSize(data) / sizeof(wchar_t);
            SIZE_T length = 0;
            while (length < most && characters[length] != L'\0')
                ++length;
            *text = QString::fromWCharArray(characters, qsizetype(length));
            // Set for an empty text too.
            found = true;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return found;
}

} // namespace textview
