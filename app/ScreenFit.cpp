#include "app/ScreenFit.h"

#include "resources/ConsoleTemplate.h"
#include "resources/DialogBuilder.h"
#include "resources/WindowFit.h"

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

namespace app {

void fitWindowFontToScreen(Qt::WindowFlags consoleFlags)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // A window of the console's kind, created and never shown, tells the frame
    // the window system will give it (Windows knows it at creation; an X11
    // window manager only once it frames a window, so there it is taken as none).
    QDialog probe;
    probe.setWindowFlags(consoleFlags);
    probe.winId();
    const QMargins frame = probe.windowHandle() ? probe.windowHandle()->frameMargins() : QMargins();
    resources::setDialogFontPointSize(
        resources::fittingFontPointSize(resources::consoleTemplate(), screen->availableGeometry().size(), frame));
}

} // namespace app
