// What the window system says of a real window's frame (Windows only): its
// style and the state of its system menu's items.
#pragma once

class QWidget;

namespace testing {

struct NativeFrame {
    bool resizable = false; // a sizing border (WS_THICKFRAME)
    bool maximizeBox = false;
    bool sizeEnabled = false; // 大小 in the system menu
    bool maximizeEnabled = false; // 最大化 in the system menu
};

NativeFrame nativeFrameOf(QWidget *window);

} // namespace testing
