// The window's language. Its texts are its own Chinese; under an
// English locale they are English (the program's own translation, compiled
// in), and Qt's own texts (the buttons of message boxes, the edit boxes'
// context menus, the file dialogs) follow the window: English under English,
// Chinese under any other locale (C and POSIX among them); those of the
// command line, said on a terminal, follow the locale. From the system's Qt
// translations on Linux (Debian's qt6-translations-l10n), from the
// translations folder beside the program on Windows.
#pragma once

#include <QLocale>

class QCoreApplication;

namespace app {

// Installs the translations for the locale into the application: the
// program's own where it has one (English), and Qt's.
void installTranslations(QCoreApplication &application, const QLocale &locale = QLocale());

// Once the command line is read: Qt's texts as the window speaks, where the
// locale would have them in another language than the window's.
void installWindowTranslations(QCoreApplication &application, const QLocale &locale = QLocale());

// Installs Qt's translation for the locale; false when none is found (Qt's
// English texts stay).
bool installQtTranslations(QCoreApplication &application, const QLocale &locale = QLocale());

} // namespace app
