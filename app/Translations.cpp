#include "app/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace app {

void installTranslations(QCoreApplication &application, const QLocale &locale)
{
    // Only English has a translation of the program's texts; every other
    // locale, C and POSIX among them, keeps them as they are, in Chinese.
    if (locale.language() == QLocale::English) {
        auto *ours = new QTranslator(&application);
        if (ours->load(QStringLiteral(":/translations/kelvaro_en.qm")))
            QCoreApplication::installTranslator(ours);
        else
            delete ours;
    }
    installQtTranslations(application, locale);
}

void installWindowTranslations(QCoreApplication &application, const QLocale &locale)
{
    // Qt's own texts in the window (a box's buttons, the file dialogs) speak
    // its language: the locale's own under English or Chinese, else Chinese,
    // as the window is. Installed last, so it is the one looked in first.
    if (locale.language() != QLocale::English && locale.language() != QLocale::Chinese)
        installQtTranslations(application, QLocale(QLocale::Chinese, QLocale::China));
}

bool installQtTranslations(QCoreApplication &application, const QLocale &locale)
{
    const QStringList folders{QCoreApplication::applicationDirPath() + QStringLiteral("/translations"),
                              QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
    auto *translator = new QTranslator(&application);
    for (const QString &folder : folders) {
        if (translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
            QCoreApplication::installTranslator(translator);
            return true;
        }
    }
    delete translator;
    return false;
}

} // namespace app
