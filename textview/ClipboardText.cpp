/*
 * Reads the system's own clipboard text first and asks Qt's clipboard only when that gives none,
 * so that text found empty stays distinct from no text.
 */
#include "textview/ClipboardText.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace textview {
namespace {

} // namespace

QString clipboardText(bool *hasText)
{
    QString text;
    bool found = systemClipboardText(&text);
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
