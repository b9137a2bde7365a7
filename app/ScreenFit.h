// The console's size for the screen it opens on: the window font is chosen
// before any window is built, so that the console and its About box fit the
// work area with their frames (see resources/WindowFit.h).
#pragma once

#include <Qt>

namespace app {

// consoleFlags: the console window's flags, which decide the frame it gets.
void fitWindowFontToScreen(Qt::WindowFlags consoleFlags);

} // namespace app
