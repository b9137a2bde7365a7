// Commands of the window menu, as the window system numbers them.
#pragma once

#include "resources/resource.h"

#include <QtGlobal>

namespace console {

inline constexpr quint32 SC_CLOSE = 0xF060;

// Whether a system command opens the About box: its low 16 bits, with the low
// four cleared, are the About command's number.
constexpr bool isAboutCommand(quint32 command)
{
    return (command & 0xFFF0) == IDM_ABOUTBOX;
}

// Whether it is one of the line's commands, which follow the About item.
constexpr bool isLineCommand(quint32 command)
{
    const quint32 item = command & 0xFFF0;
    return item >= IDM_DTR && item <= IDM_FLOW_XONXOFF;
}

// Whether it opens one of the console's own windows.
constexpr bool isWindowCommand(quint32 command)
{
    const quint32 item = command & 0xFFF0;
    return item >= IDM_MODULEPANEL && item <= IDM_PLOTWINDOW;
}

} // namespace console
