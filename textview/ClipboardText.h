// The text on the clipboard as its owner put it there. Qt's Windows clipboard
// turns the CR LF of text that Notepad and every other Windows program copies
// into LF; a box that sends what it holds must keep the CR.
#pragma once

#include <QString>

namespace textview {

// Empty, with *hasText false, when the clipboard holds no text.
QString clipboardText(bool *hasText = nullptr);

// The system's own Unicode text, read past Qt's (Windows), or false when
// another program holds the clipboard open or it has none.
bool systemClipboardText(QString *text);

} // namespace textview
