/*
 * Reads a window's frame style and whether its system menu lets the user size or maximize it,
 * straight from Win32.
 */
#include "tests/support/NativeFrame.h"

#include <QWidget>

#include <windows.h>

namespace testing {

NativeFrame nativeFrameOf(QWidget *window)
{
    const HWND handle = reinterpret_cast<HWND>(window->winId());
    const LONG style = GetWindowLongW(handle, GWL_STYLE);
    const HMENU menu = GetSystemMenu(handle, FALSE);
    const auto enabled = [menu](UINT command) {
        const UINT state = GetMenuState(menu, command, MF_BYCOMMAND);
        // A command that the menu does not have gives -1, which counts as not enabled.
        return state != UINT(-1) && !(state & (MF_GRAYED | MF_DISABLED));
    };
    return {(style & WS_THICKFRAME) != 0, (style & WS_MAXIMIZEBOX) != 0, enabled(SC_SIZE), enabled(SC_MAXIMIZE)};
}

} // namespace testing
