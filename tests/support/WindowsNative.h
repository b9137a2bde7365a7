// What Windows itself says and holds, for the tests that run on its own
// platform plugin (under Wine): a real window's frame style, the system
// clipboard.
#pragma once

#include <QString>

class QWidget;

namespace testing {

struct NativeFrame {
    bool resizable = false; // a sizing border (WS_THICKFRAME): Windows enables 大小 by it
    bool maximizeBox = false; // and 最大化 by this
};

NativeFrame nativeFrameOf(QWidget *window);

// The system clipboard's Unicode text, as another program (Notepad) puts and
// finds it.
void setSystemClipboardText(const QString &text);
QString systemClipboardText();

} // namespace testing
