// Where the console remembers the choices made in its menus (the receive
// view's and the send box's tools, the capture's times, the line's DTR, RTS
// and reopening): the user's settings for Kelvaro, in the system's own place
// for them.
#pragma once

#include <QSettings>
#include <QStandardPaths>

namespace console {

// Where QSettings keeps them on Unix (the user's configuration folder).
inline QString rememberedFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/Kelvaro/Kelvaro.conf");
}

inline QSettings remembered()
{
    return QSettings(QStringLiteral("Kelvaro"), QStringLiteral("Kelvaro"));
}

} // namespace console
