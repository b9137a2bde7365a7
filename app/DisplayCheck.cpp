#include "app/DisplayCheck.h"

#include <QtGlobal>

namespace app {

QString missingDisplayMessage()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // A platform chosen explicitly (offscreen, vnc...) needs no display.
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        return {};
    if (!qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return {};
    return QStringLiteral("Kelvaro: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); "
                          "to see the window anyway, run tools/screenshot in the source tree, which starts it under Xvfb "
                          "and saves a picture of it.");
#else
    return {};
#endif
}

} // namespace app
