// What the console takes on its command line. It is read the same way with a
// display and without one, so that --help and --version answer on a server or
// in a package build, and words it cannot take end the run with status 2, as
// command-line tools do, rather than a capture into only the last file or
// words ignored.
#pragma once

#include <QCommandLineParser>
#include <QString>
#include <QStringList>

#include <optional>

namespace app {

class CommandLine {
public:
    CommandLine();

    // Reads the program's arguments (its name first). Empty: the console is to
    // start; else the status to end with, what was asked already said.
    std::optional<int> read(const QStringList &arguments);

    // The file named by --log, empty when none.
    QString captureFile() const { return m_parser.value(m_log); }

    // The arguments without the options Qt takes itself (-platform name,
    // -style name, -reverse ...), as QApplication leaves them; and the
    // platform they choose, empty when none. Without a display no
    // QApplication takes them out, and they are no words of ours to refuse.
    static QStringList withoutQtOptions(const QStringList &arguments, QString *platform = nullptr);

private:
    QCommandLineParser m_parser;
    QCommandLineOption m_help;
    QCommandLineOption m_version;
    QCommandLineOption m_log;
};

} // namespace app
