/*
 * Asks Qt's font database for a family that supports simplified Chinese and, if there is none,
 * returns advice for the platform.
 */
#include "app/FontCheck.h"

#include <QFontDatabase>
#include <QStringList>

namespace app {

QString missingChineseFontMessage()
{
    // The font database needs the application object, so call this only after it exists.
    if (!QFontDatabase::families(QFontDatabase::SimplifiedChinese).isEmpty())
        return {};
#ifdef Q_OS_WIN
    return QStringLiteral("No font with Chinese characters is installed, so the console's texts show as boxes. "
                          "Add the Chinese language's fonts in Windows' settings (Optional features).");
#else
    return QStringLiteral("No font with Chinese characters is installed, so the console's texts show as boxes. "
                          "Install the package fonts-noto-cjk (sudo apt install fonts-noto-cjk).");
#endif
}

} // namespace app
