// What Windows itself says and holds, for the tests that run on its own
// platform plugin (under Wine): a real window's frame style, the system
// clipboard.
#pragma once

#include <QList>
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

// The window's system menu as it shows when opened: the window is told first
// that it opens (WM_INITMENU, WM_INITMENUPOPUP), as Windows tells it; without
// announce, as it stands (Wine tells the window nothing when the menu opens
// from the keyboard).
struct NativeMenuItem {
    unsigned id = 0;
    QString text; // empty for a separator
    bool enabled = false;
    bool checked = false;
};
QList<NativeMenuItem> systemMenuOf(QWidget *window, bool announce = true);
// A command of the system menu as Windows sends it when the item is chosen.
void chooseSystemCommand(QWidget *window, unsigned id);

// The system clipboard's Unicode text, as another program (Notepad) puts and
// finds it.
void setSystemClipboardText(const QString &text);
QString systemClipboardText();

} // namespace testing
