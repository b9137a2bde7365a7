#include "textview/ClipboardText.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace textview {
namespace {

#ifdef Q_OS_WIN
// The system's own Unicode text, or nothing when another program holds the
// clipboard open or it has none.
bool systemClipboardText(QString *text)
{
    if (QGuiApplication::platformName() != QStringLiteral("windows") || !IsClipboardFormatAvailable(CF_UNICODETEXT)
        || !OpenClipboard(nullptr))
        return false;
    bool found = false;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto *characters = static_cast<const wchar_t *>(GlobalLock(data))) {
            const SIZE_T most = GlobalSize(data) / sizeof(wchar_t);
            SIZE_T length = 0;
            while (length < most && characters[length] != L'\0')
                ++length;
            *text = QString::fromWCharArray(characters, qsizetype(length));
            found = true;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return found;
}
#endif

} // namespace

QString clipboardText(bool *hasText)
{
    QString text;
    bool found = false;
#ifdef Q_OS_WIN
    found = systemClipboardText(&text);
#endif
    if (!found) {
        const QMimeData *clip = QGuiApplication::clipboard()->mimeData();
        found = clip && clip->hasText();
        if (found)
            text = clip->text();
    }
    if (hasText)
        *hasText = found;
    return text;
}

} // namespace textview
