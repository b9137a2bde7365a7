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
    // Qt's own texts (a box's buttons, the file dialogs) speak the window's
    // language: English under English, else Chinese, as the window is.
    installQtTranslations(application,
                          locale.language() == QLocale::English ? locale : QLocale(QLocale::Chinese, QLocale::China));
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
