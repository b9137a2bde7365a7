#include "app/ScaleRounding.h"

#include <QGuiApplication>

#include <windows.h>

namespace app {

void chooseScaleRounding()
{
    // The program is DPI aware (its manifest): the system's DPI as it is.
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen)
        ReleaseDC(nullptr, screen);
    if (dpi % 48 != 0) // 120, 168: 125 %, 175 %
        QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
}

} // namespace app
