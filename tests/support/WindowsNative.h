// What Windows itself says and holds, for the tests that run on its own
// platform plugin (under Wine): a real window's frame style, the system
// clipboard.
#pragma once

#include <QString>

class QWidget;

namespace testing {

struct NativeFrame {
    bool resizable = false; // a sizing border (WS_THICKFRAME)
    bool maximizeBox = false;
    bool sizeEnabled = false; // 大小 in the system menu
    bool maximizeEnabled = false; // 最大化 in the system menu
};

NativeFrame nativeFrameOf(QWidget *window);

// The system clipboard's Unicode text, as another program (Notepad) puts and
// finds it.
void setSystemClipboardText(const QString &text);
QString systemClipboardText();

} // namespace testing
