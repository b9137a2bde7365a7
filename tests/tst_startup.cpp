// Starting the program: the locale's language and Qt's own texts, a machine
// without a Chinese font, no display, the command line, and an unsound
// settings file set aside.
#include "app/CAboutDlg.h"
#include "app/ConsoleWindow.h"
#include "app/Translations.h"
#include "app/WindowMenu.h"
#include "base/TextCodec.h"
#include "commands/Checksums.h"
#include "console/CommandFile.h"
#include "console/ModuleProfile.h"
#include "console/Remembered.h"
#include "console/SystemCommands.h"
#include "console/UserCommands.h"
#include "resources/AboutTemplate.h"
#include "resources/DialogUnits.h"
#include "resources/GroupFrame.h"
#include "resources/Resources.h"
#include "resources/resource.h"
#include "resources/version.h"
#include "tests/support/ConsoleFixture.h"
#include "tests/support/DialogFields.h"
#include "tests/support/MessageBoxes.h"
#include "tests/support/TestMain.h"
#ifdef Q_OS_WIN
#include "tests/support/WindowsNative.h"
#endif

#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>

#include <algorithm>
#include <functional>
#include <memory>
#ifndef Q_OS_WIN
#include <csignal>
#include <sys/stat.h>
#endif

using namespace testing;

class StartupTest : public QObject {
    Q_OBJECT

private slots:
    void missingChineseFontIsSaid();
    void qtsOwnTextsAreChinese_data();
    void qtsOwnTextsAreChinese();
    void windowSpeaksTheLocalesLanguage_data();
    void windowSpeaksTheLocalesLanguage();
    void englishTextsAreWholeAndFitTheirControls();
    void englishReachesMessagesOfFreeFunctions();
    void noDisplaySaysSoInOneLine_data();
    void noDisplaySaysSoInOneLine();
    void commandLineRefusesWhatItCannotTake_data();
    void commandLineRefusesWhatItCannotTake();
    void helpAndVersionNeedNoDisplay_data();
    void helpAndVersionNeedNoDisplay();
    void aPipeToCaptureIntoIsRefusedAndTheConsoleRuns();
    void anUnsoundSettingsFileIsSetAside_data();
    void anUnsoundSettingsFileIsSetAside();
    void sigtermEndsTheConsoleWithItsWindowsRemembered();
};

namespace {

// This test's environment with no display of any kind named in it.
QProcessEnvironment withoutDisplay()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    return environment;
}

// The translations of a locale, installed for as long as it lives.
struct InstalledTranslations {
    explicit InstalledTranslations(const QLocale &locale)
    {
        app::installTranslations(*QCoreApplication::instance(), locale);
    }
    ~InstalledTranslations() { qDeleteAll(QCoreApplication::instance()->findChildren<QTranslator *>()); }
    Q_DISABLE_COPY_MOVE(InstalledTranslations)
};

bool hasChinese(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) {
        return (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF) || (c.unicode() >= 0x3000 && c.unicode() <= 0x303F)
            || (c.unicode() >= 0xFF00 && c.unicode() <= 0xFFEF);
    });
}

// The texts a widget shows of its own: a label's, a button's, a group's title.
QString shownText(const QWidget *widget)
{
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        return label->text();
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        return button->text();
    if (const auto *group = qobject_cast<const resources::GroupFrame *>(widget))
        return group->title();
    return {};
}

} // namespace

// English under an English locale; the window's own Chinese everywhere
// else, C and a language without a translation among them.
void StartupTest::windowSpeaksTheLocalesLanguage_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("open");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("aboutItem");
    QTest::addColumn<QString>("notOpen");
    const QStringList english{QStringLiteral("Open"), QStringLiteral("ZigBee module"),
                              QStringLiteral("&About TAMRIVO..."),
                              QStringLiteral("The port is not open.\nChoose a port, press “Open”, then send.")};
    const QStringList chinese{QStringLiteral("打开"), QStringLiteral("配置ZigBee"),
                              QStringLiteral("关于 TAMRIVO(&A)..."),
                              QStringLiteral("串口没有打开。\n请先选择串口号，按“打开”，再发送。")};
    const auto row = [](const char *name, const QLocale &locale, const QStringList &texts) {
        QTest::newRow(name) << locale << texts[0] << texts[1] << texts[2] << texts[3];
    };
    row("en_US", QLocale(QLocale::English, QLocale::UnitedStates), english);
    row("en_GB", QLocale(QLocale::English, QLocale::UnitedKingdom), english);
    row("zh_CN", QLocale(QLocale::Chinese, QLocale::China), chinese);
    row("C", QLocale::c(), chinese);
    row("de_DE: no translation", QLocale(QLocale::German, QLocale::Germany), chinese);
}

void StartupTest::windowSpeaksTheLocalesLanguage()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, open);
    QFETCH(QString, group);
    QFETCH(QString, aboutItem);
    QFETCH(QString, notOpen);
    const InstalledTranslations translations(locale);
    ConsoleFixture console;
    MessageBoxes boxes;
    QCOMPARE(console.button(IDC_OPEN)->text(), open);
    QStringList groups;
    for (const auto *frame : console.dlg().findChildren<resources::GroupFrame *>())
        groups.append(frame->title());
    QVERIFY2(groups.contains(group), qPrintable(groups.join(u'|')));
    QCOMPARE(resources::loadString(IDS_ABOUTBOX), aboutItem);
    console.click(IDC_SEND); // the port is closed
    QTRY_COMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().text, notOpen);
}

// Under English no Chinese is left in the console, the About box or the
// receive view's menu (a text missed, or translated in the wrong context,
// would show), and each text is whole in its control.
void StartupTest::englishTextsAreWholeAndFitTheirControls()
{
    const InstalledTranslations translations(QLocale(QLocale::English, QLocale::UnitedStates));
    ConsoleFixture console;
    CAboutDlg about(&console.dlg());
    QVERIFY2(!hasChinese(console.dlg().windowTitle()), qPrintable(console.dlg().windowTitle()));
    QList<QWidget *> widgets = console.dlg().findChildren<QWidget *>();
    widgets += about.findChildren<QWidget *>();
    for (const QWidget *widget : std::as_const(widgets)) {
        const QString text = shownText(widget);
        if (text.isEmpty() || !widget->isVisibleTo(widget->window()))
            continue;
        QVERIFY2(!hasChinese(text), qPrintable(text));
        QVERIFY2(!hasChinese(widget->accessibleName()), qPrintable(widget->accessibleName()));
        // A push button's label inside its frame, a label within its box.
        const int room = qobject_cast<const QPushButton *>(widget) ? widget->width() - 4 : widget->width();
        QVERIFY2(widget->fontMetrics().horizontalAdvance(QString(text).remove(u'&')) <= room,
                 qPrintable(QStringLiteral("“%1” is %2 pixels wide in %3")
                                .arg(text)
                                .arg(widget->fontMetrics().horizontalAdvance(text))
                                .arg(room)));
    }
    QStringList menuTexts;
#ifndef Q_OS_WIN // there the window menu is the system's own
    for (const ConsoleFixture::MenuItem &item : console.windowMenu())
        menuTexts.append(item.text);
#endif
    menuTexts += testing::menuTexts(console);
    QVERIFY(menuTexts.size() > 10);
    for (const QString &text : std::as_const(menuTexts))
        QVERIFY2(!hasChinese(text), qPrintable(text));
}

// Messages made outside any class (a command file's, a profile's, a
// checksum's) are translated in the context the translation files them in.
void StartupTest::englishReachesMessagesOfFreeFunctions()
{
    const InstalledTranslations translations(QLocale(QLocale::English, QLocale::UnitedStates));
    QString why;
    commands::ChecksumSpec outside;
    outside.from = 10;
    QVERIFY(!commands::withChecksum("AB", outside, &why));
    const QStringList said{why, console::moduleSettingsProblem({5, 115200, 0, 11, "0x1000"}),
                           console::problemOf(console::UserCommand{QStringLiteral("a"), {}, {}, 1, 0}),
                           console::parseCommandFile("channel=13", &why) ? QString() : why};
    for (const QString &text : said) {
        QVERIFY(!text.isEmpty());
        QVERIFY2(!hasChinese(QString(text).remove(u'a')), qPrintable(text));
    }
}

// A message box's button and an edit box's menu, the texts Qt itself gives,
// are Chinese in a Chinese window.
void StartupTest::qtsOwnTextsAreChinese_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::newRow("a Chinese locale") << QLocale(QLocale::Chinese, QLocale::China);
    // The window is Chinese under C (LANG=C, C.UTF-8): so are Qt's texts in it.
    QTest::newRow("C") << QLocale::c();
    QTest::newRow("another language's") << QLocale(QLocale::German, QLocale::Germany);
}

void StartupTest::qtsOwnTextsAreChinese()
{
    QFETCH(QLocale, locale);
    app::installTranslations(*QCoreApplication::instance(), locale);
    app::installWindowTranslations(*QCoreApplication::instance(), locale);
    const auto uninstall = qScopeGuard([] { qDeleteAll(QCoreApplication::instance()->findChildren<QTranslator *>()); });
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Kelvaro"), QStringLiteral("消息"), QMessageBox::Ok);
    QCOMPARE(box.button(QMessageBox::Ok)->text(), QStringLiteral("确定"));
    QLineEdit edit;
    const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList texts;
    for (const QAction *action : menu->actions()) {
        if (!action->isSeparator())
            texts.append(action->text());
    }
    QVERIFY2(texts.size() >= 7 && texts.first().startsWith(QStringLiteral("撤消(&U)")), qPrintable(texts.join(u'|')));
    for (const QString &text : texts)
        QVERIFY2(!text.contains(QRegularExpression(QStringLiteral("^&?[A-Z][a-z]"))), qPrintable(text));
}

namespace {

// The real program started offscreen with env added, its standard error to read.
void startOffscreen(QProcess &console, const QString &program, const QStringList &arguments,
                    const QList<QPair<QString, QString>> &env = {})
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (const auto &[name, value] : env)
        environment.insert(name, value);
    console.setProcessEnvironment(environment);
    console.setReadChannel(QProcess::StandardError);
    console.start(program, arguments);
}

} // namespace

// A machine without a Chinese font (fontconfig given only DejaVu): said at
// start on standard error, in a line that needs no Chinese font, once.
void StartupTest::missingChineseFontIsSaid()
{
#ifdef Q_OS_WIN
    QSKIP("fontconfig is the Unix font system");
#endif
    const QString program = qEnvironmentVariable("KELVARO_EXECUTABLE");
    if (program.isEmpty())
        QSKIP("KELVARO_EXECUTABLE names the program (set by CTest)");
    QTemporaryDir fonts;
    QFile config(fonts.filePath(QStringLiteral("fonts.conf")));
    QVERIFY(config.open(QIODevice::WriteOnly));
    config.write("<?xml version=\"1.0\"?><!DOCTYPE fontconfig SYSTEM \"fonts.dtd\"><fontconfig>"
                 "<dir>/usr/share/fonts/truetype/dejavu</dir><cachedir>"
                 + QFile::encodeName(fonts.path()) + "</cachedir></fontconfig>");
    config.close();
    QProcess console;
    startOffscreen(console, program, {}, {{QStringLiteral("FONTCONFIG_FILE"), config.fileName()}});
    QVERIFY(console.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(console.canReadLine(), 10000);
    const QString line = QString::fromUtf8(console.readLine()).trimmed();
    console.kill(); // the warning box waits for its OK
    console.waitForFinished();
    QVERIFY2(line.startsWith(QStringLiteral("Kelvaro: No font with Chinese characters is installed")),
             qPrintable(line));
    QVERIFY(line.contains(QStringLiteral("fonts-noto-cjk")));
}

void StartupTest::noDisplaySaysSoInOneLine_data()
{
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("wayland");
    QTest::addColumn<QString>("said");
    QTest::newRow("no display at all") << QString() << QString() << QStringLiteral("no display");
    // Above the numbers the scripts' own X servers take (tools/free-display).
    QTest::newRow("no server there") << QStringLiteral(":999") << QString() << QStringLiteral("DISPLAY=:999");
    QTest::newRow("no display name") << QStringLiteral("garbage") << QString() << QStringLiteral("DISPLAY=garbage");
    QTest::newRow("a Wayland display that is not there")
        << QString() << QStringLiteral("wayland-99") << QStringLiteral("WAYLAND_DISPLAY=wayland-99");
    QTest::newRow("neither") << QStringLiteral(":398") << QStringLiteral("wayland-98")
                             << QStringLiteral("WAYLAND_DISPLAY=wayland-98");
}

void StartupTest::noDisplaySaysSoInOneLine()
{
#ifdef Q_OS_WIN
    QSKIP("Windows always has its display");
#endif
    QFETCH(QString, display);
    QFETCH(QString, wayland);
    QFETCH(QString, said);
    const QString program = qEnvironmentVariable("KELVARO_EXECUTABLE");
    if (program.isEmpty())
        QSKIP("KELVARO_EXECUTABLE names the program (set by CTest)");
    QProcessEnvironment environment = withoutDisplay();
    if (!display.isEmpty())
        environment.insert(QStringLiteral("DISPLAY"), display);
    if (!wayland.isEmpty())
        environment.insert(QStringLiteral("WAYLAND_DISPLAY"), wayland);
    QProcess console;
    console.setProcessEnvironment(environment);
    console.start(program, {});
    QVERIFY(console.waitForFinished(10000));
    QCOMPARE(console.exitStatus(), QProcess::NormalExit); // no abort
    QCOMPARE(console.exitCode(), 1);
    const QString line = QString::fromUtf8(console.readAllStandardError()).trimmed();
    QVERIFY2(!line.contains(u'\n'), qPrintable(line));
    QVERIFY2(line.contains(said), qPrintable(line));
    QVERIFY(line.contains(QStringLiteral("tools/screenshot")));
}

void StartupTest::commandLineRefusesWhatItCannotTake_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("said");
    QTest::newRow("two captures") << QStringList{QStringLiteral("--log"), QStringLiteral("a.log"),
                                                 QStringLiteral("--log"), QStringLiteral("b.log")}
                                  << QStringLiteral("--log is given once");
    QTest::newRow("a stray word") << QStringList{QStringLiteral("COM3")}
                                  << QStringLiteral("unexpected argument \"COM3\"");
    QTest::newRow("an unknown option") << QStringList{QStringLiteral("--bogus")}
                                       << QStringLiteral("Unknown option 'bogus'");
    QTest::newRow("--log without its file")
        << QStringList{QStringLiteral("--log")} << QStringLiteral("Missing value after '--log'");
}

// A package build (help2man) and a server have no display: what the command
// line asks for is said all the same, on standard output, with status 0; and
// an unknown option is still refused with 2.
void StartupTest::helpAndVersionNeedNoDisplay_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("said");
    const QString console = qEnvironmentVariable("KELVARO_EXECUTABLE");
    const QString simulator = QCoreApplication::applicationDirPath() + QStringLiteral("/kelvaro-sim");
    QTest::newRow("Kelvaro --help") << console << QStringList{QStringLiteral("--help")} << 0
                                    << QStringLiteral("--log <FILE>");
    QTest::newRow("Kelvaro --version") << console << QStringList{QStringLiteral("--version")} << 0
                                       << QStringLiteral("Kelvaro " KELVARO_VERSION "\n");
    QTest::newRow("Kelvaro -v") << console << QStringList{QStringLiteral("-v")} << 0 << QStringLiteral("GPL");
    // Qt's own options, as the manual page offers them, are no unknown words.
    QTest::newRow("Kelvaro -style fusion --help")
        << console << QStringList{QStringLiteral("-style"), QStringLiteral("fusion"), QStringLiteral("--help")} << 0
        << QStringLiteral("--log <FILE>");
    QTest::newRow("Kelvaro -platform offscreen --version")
        << console << QStringList{QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("--version")}
        << 0 << QStringLiteral("Kelvaro " KELVARO_VERSION "\n");
    QTest::newRow("Kelvaro --bogus") << console << QStringList{QStringLiteral("--bogus")} << 2
                                     << QStringLiteral("Kelvaro: Unknown option 'bogus' (see --help)");
    QTest::newRow("kelvaro-sim --help") << simulator << QStringList{QStringLiteral("--help")} << 0
                                        << QStringLiteral("--replay <file>");
    QTest::newRow("kelvaro-sim --version") << simulator << QStringList{QStringLiteral("--version")} << 0
                                           << QStringLiteral("kelvaro-sim " KELVARO_VERSION "\n");
}

void StartupTest::helpAndVersionNeedNoDisplay()
{
#ifdef Q_OS_WIN
    QSKIP("Windows always has its display, and a Windows program no standard output to read here");
#endif
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, said);
    if (qEnvironmentVariableIsEmpty("KELVARO_EXECUTABLE"))
        QSKIP("KELVARO_EXECUTABLE names the program (set by CTest)");
    QProcessEnvironment environment = withoutDisplay();
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    QVERIFY(process.waitForFinished(10000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), status);
    const QString out =
        QString::fromUtf8(status == 0 ? process.readAllStandardOutput() : process.readAllStandardError());
    QVERIFY2(out.contains(said), qPrintable(out));
}

void StartupTest::commandLineRefusesWhatItCannotTake()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, said);
    const QString program = qEnvironmentVariable("KELVARO_EXECUTABLE");
    if (program.isEmpty())
        QSKIP("KELVARO_EXECUTABLE names the program (set by CTest)");
#ifdef Q_OS_WIN
    QSKIP("a Windows program has no standard error to read here");
#endif
    QProcess console;
    startOffscreen(console, program, arguments);
    QVERIFY(console.waitForFinished(10000));
    QCOMPARE(console.exitCode(), 2);
    const QString line = QString::fromUtf8(console.readAllStandardError()).trimmed();
    QVERIFY2(!line.contains(u'\n') && line.startsWith(QStringLiteral("Kelvaro: ")) && line.contains(said),
             qPrintable(line));
}

// --log into a pipe: the window comes up with the refusal said (the pipe's
// opening would wait for a reader), and SIGTERM ends it.
void StartupTest::aPipeToCaptureIntoIsRefusedAndTheConsoleRuns()
{
#ifdef Q_OS_WIN
    QSKIP("a Unix pipe");
#else
    const QString program = qEnvironmentVariable("KELVARO_EXECUTABLE");
    if (program.isEmpty())
        QSKIP("KELVARO_EXECUTABLE names the program (set by CTest)");
    QTemporaryDir folder;
    const QString fifo = folder.filePath(QStringLiteral("fifo"));
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QProcess console;
    startOffscreen(console, program, {QStringLiteral("--log"), fifo});
    QVERIFY(console.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(console.canReadLine(), 10000);
    const QString line = QString::fromUtf8(console.readLine()).trimmed();
    QVERIFY2(line.contains(QStringLiteral("cannot capture into %1").arg(fifo)), qPrintable(line));
    ::kill(static_cast<pid_t>(console.processId()), SIGTERM);
    QVERIFY(console.waitForFinished(10000));
    QCOMPARE(console.exitStatus(), QProcess::NormalExit);
#endif
}

void StartupTest::anUnsoundSettingsFileIsSetAside_data()
{
    QTest::addColumn<bool>("pipe");
    QTest::newRow("a pipe") << true;
    QTest::newRow("a huge file") << false;
}

// A pipe in the settings file's place held the start for good; a huge file
// took seconds and hundreds of megabytes. Either is set aside, said, and the
// console starts with its defaults.
void StartupTest::anUnsoundSettingsFileIsSetAside()
{
#ifdef Q_OS_WIN
    QSKIP("the settings are in the registry");
#else
    QFETCH(bool, pipe);
    const QString program = qEnvironmentVariable("KELVARO_EXECUTABLE");
    if (program.isEmpty())
        QSKIP("KELVARO_EXECUTABLE names the program (set by CTest)");
    QTemporaryDir config;
    QVERIFY(QDir(config.path()).mkpath(QStringLiteral("Kelvaro")));
    const QString path = config.filePath(QStringLiteral("Kelvaro/Kelvaro.conf"));
    if (pipe) {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else {
        QFile huge(path);
        QVERIFY(huge.open(QIODevice::WriteOnly));
        QVERIFY(huge.resize(8 * 1024 * 1024));
    }
    QProcess console;
    startOffscreen(console, program, {}, {{QStringLiteral("XDG_CONFIG_HOME"), config.path()}});
    QVERIFY(console.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(console.canReadLine(), 10000);
    const QString line = QString::fromUtf8(console.readLine()).trimmed();
    // The warning box waits for its OK: SIGTERM closes it, and the console
    // does not come up after it.
    ::kill(static_cast<pid_t>(console.processId()), SIGTERM);
    QVERIFY(console.waitForFinished(10000));
    QCOMPARE(console.exitStatus(), QProcess::NormalExit);
    QVERIFY2(line.contains(QStringLiteral("已移到“%1.bad”").arg(path)), qPrintable(line));
    QVERIFY(QFileInfo(path + QStringLiteral(".bad")).exists());
#endif
}

// A logout's SIGTERM ends the console as its close box does: the windows it
// had open are open at the next start, where they were.
void StartupTest::sigtermEndsTheConsoleWithItsWindowsRemembered()
{
#ifdef Q_OS_WIN
    QSKIP("a Unix signal");
#else
    const QString program = qEnvironmentVariable("KELVARO_EXECUTABLE");
    if (program.isEmpty())
        QSKIP("KELVARO_EXECUTABLE names the program (set by CTest)");
    QTemporaryDir config;
    const QString path = config.filePath(QStringLiteral("Kelvaro/Kelvaro.conf"));
    const QRect placed(40, 30, 640, 480); // within the offscreen screen, which is 800 × 600
    {
        QWidget window;
        window.setGeometry(placed);
        QSettings settings(path, QSettings::IniFormat);
        for (const QString &name : {QStringLiteral("plot"), QStringLiteral("modulePanel")}) {
            settings.setValue(QStringLiteral("windows/%1/open").arg(name), true);
            settings.setValue(QStringLiteral("windows/%1/geometry").arg(name), window.saveGeometry());
        }
    }
    const auto value = [&](const QString &key) { return QSettings(path, QSettings::IniFormat).value(key); };
    QProcess console;
    startOffscreen(console, program, {}, {{QStringLiteral("XDG_CONFIG_HOME"), config.path()}});
    QVERIFY(console.waitForStarted());
    // Reopening marks the settings, and clears the mark once the windows are up.
    QTRY_VERIFY_WITH_TIMEOUT(value(QStringLiteral("windows/reopening")).toBool(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!value(QStringLiteral("windows/reopening")).toBool(), 10000);
    ::kill(static_cast<pid_t>(console.processId()), SIGTERM);
    QVERIFY(console.waitForFinished(10000));
    QCOMPARE(console.exitStatus(), QProcess::NormalExit);
    for (const QString &name : {QStringLiteral("plot"), QStringLiteral("modulePanel")}) {
        QVERIFY2(value(QStringLiteral("windows/%1/open").arg(name)).toBool(), qPrintable(name));
        QWidget window;
        QVERIFY(window.restoreGeometry(value(QStringLiteral("windows/%1/geometry").arg(name)).toByteArray()));
        QCOMPARE(window.geometry(), placed);
    }
#endif
}

KELVARO_TEST_MAIN(StartupTest)
#include "tst_startup.moc"
