/*
 * Turns the program's arguments into a status to end with, or into leave to start. read() parses
 * them and answers through say(), which prints to standard output and gives 0, or through
 * refuse(), which prints to standard error and gives 2; an empty optional lets the console start,
 * and captureFile() then has the file of --log. withoutQtOptions() works apart from the parser on
 * a raw list: the parser declares only its own three options, so Qt's would make parse() fail.
 */
#include "app/CommandLine.h"

#include "resources/version.h"

#include <cstdio>

namespace app {
namespace {

int refuse(const QString &why)
{
    std::fprintf(stderr, "Kelvaro: %s (see --help)\n", qUtf8Printable(why));
    return 2;
}

int say(const QString &text)
{
    std::fputs(qUtf8Printable(text), stdout);
    std::fflush(stdout);
    return 0;
}

// The program and its version, the copyright and the licence, as --version says them.
QString versionText()
{
    return QStringLiteral("Kelvaro " KELVARO_VERSION "\n" KELVARO_COPYRIGHT "\n"
                          "License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
                          "This is free software: you are free to change and redistribute it.\n"
                          "There is NO WARRANTY, to the extent permitted by law.\n");
}

} // namespace

CommandLine::CommandLine()
    : m_help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show these options and end."))
    , m_version({QStringLiteral("v"), QStringLiteral("version")},
                QStringLiteral("Show the version and the licence, and end."))
    , m_log(QStringLiteral("log"),
            QStringLiteral("Capture every received byte into FILE from the start, appending to it."),
            QStringLiteral("FILE"))
{
    m_parser.setApplicationDescription(QStringLiteral("Kelvaro: a ZigBee module's and the Kelvaro car's console"));
    m_parser.addOption(m_help);
    m_parser.addOption(m_version);
    m_parser.addOption(m_log);
}

QStringList CommandLine::withoutQtOptions(const QStringList &arguments, QString *platform)
{
    // QGuiApplication's and QApplication's own, with "-" or "--" before them.
    static const QStringList withValue{QStringLiteral("platform"),
                                       QStringLiteral("platformpluginpath"),
                                       QStringLiteral("platformtheme"),
                                       QStringLiteral("plugin"),
                                       QStringLiteral("qwindowgeometry"),
                                       QStringLiteral("qwindowtitle"),
                                       QStringLiteral("qwindowicon"),
                                       QStringLiteral("session"),
                                       QStringLiteral("style"),
                                       QStringLiteral("stylesheet"),
                                       QStringLiteral("display"),
                                       QStringLiteral("geometry"),
                                       QStringLiteral("name"),
                                       QStringLiteral("title"),
                                       QStringLiteral("dialogs")};
    static const QStringList flags{QStringLiteral("reverse"), QStringLiteral("widgetcount"), QStringLiteral("nograb"),
                                   QStringLiteral("dograb"), QStringLiteral("sync")};
    QStringList kept;
    // The program's name and plain words pass through untouched. For example Kelvaro -platform
    // offscreen --log a keeps Kelvaro --log a and sets *platform to offscreen.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        QString name = argument;
        if (i == 0 || !name.startsWith(u'-')) {
            kept << argument;
            continue;
        }
        name.remove(0, name.startsWith(QStringLiteral("--")) ? 2 : 1);
        if (flags.contains(name))
            continue;
        // The value goes with its option, or it would be left behind as a positional argument and
        // refused by read(). An option standing last has no value to take, so it stays in the
        // list.
        if (withValue.contains(name) && i + 1 < arguments.size()) {
            if (name == QStringLiteral("platform") && platform)
                *platform = arguments[i + 1];
            ++i;
            continue;
        }
        kept << argument;
    }
    return kept;
}

std::optional<int> CommandLine::read(const QStringList &arguments)
{
    if (!m_parser.parse(arguments)) {
        const QString error = m_parser.errorText(); // "Unknown option 'x'." names it
        // The full stop is cut because refuse() goes on with "(see --help)" on the same line.
        return refuse(error.endsWith(u'.') ? error.chopped(1) : error);
    }
    // The order decides when options are combined: a parse error comes before everything, then
    // help wins over version, and both answer before a repeated --log or a stray word is refused.
    if (m_parser.isSet(m_help))
        return say(m_parser.helpText());
    if (m_parser.isSet(m_version))
        return say(versionText());
    // value(), which captureFile() uses, gives only the last file, so a second --log has to be
    // caught here.
    if (m_parser.values(m_log).size() > 1)
        return refuse(QStringLiteral("--log is given once: a capture goes into one file"));
    if (!m_parser.positionalArguments().isEmpty())
        return refuse(QStringLiteral("unexpected argument \"%1\"").arg(m_parser.positionalArguments().first()));
    return std::nullopt;
}

} // namespace app
