// Qt's own texts (the buttons of message boxes, the edit boxes' context menus,
// the file dialogs) in the user's language, as the rest of the window is: from
// the system's Qt translations on Linux (Debian's qt6-translations-l10n), from
// the translations folder beside the program on Windows.
#pragma once

#include <QLocale>

class QCoreApplication;

namespace app {

// Installs Qt's translation for the locale into the application; false when
// none is found (Qt's English texts stay).
bool installQtTranslations(QCoreApplication &application, const QLocale &locale = QLocale());

} // namespace app
