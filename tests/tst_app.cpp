// The application shell: the About command's rule, the About box against its
// template, opening it from the window menu and closing it each way, the
// window's icon, and starting without a display.
#include "app/CAboutDlg.h"
#include "app/ConsoleWindow.h"
#include "app/Translations.h"
#include "app/WindowMenu.h"
#include "base/TextCodec.h"
#include "console/Remembered.h"
#include "console/SystemCommands.h"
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

namespace {

// Runs action on the first visible top-level widget of type T, from a timer,
// since the windows that the test waits for run modal loops of their own.
template<typename T> void whenShown(std::function<void(T *)> action, int timeoutMs = 5000)
{
    auto *poll = new QTimer;
    auto *elapsed = new QElapsedTimer;
    elapsed->start();
    QObject::connect(poll, &QTimer::timeout, poll, [=] {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (auto *found = qobject_cast<T *>(window); found && found->isVisible()) {
                poll->stop();
                poll->deleteLater();
                delete elapsed;
                action(found);
                return;
            }
        }
        if (elapsed->elapsed() > timeoutMs) {
            poll->deleteLater();
            delete elapsed;
        }
    });
    poll->start(10);
}

QLabel *labelWithText(QWidget *window, const QString &text)
{
    for (QLabel *label : window->findChildren<QLabel *>()) {
        if (label->text() == text)
            return label;
    }
    return nullptr;
}

} // namespace

class AppTest : public QObject {
    Q_OBJECT

private slots:
    void aboutCommandRule_data();
    void aboutCommandRule();
    void aboutBoxMatchesItsTemplate();
    void aboutBoxOpensFromTheWindowMenuAndClosesEachWay_data();
    void aboutBoxOpensFromTheWindowMenuAndClosesEachWay();
    void keysOpenTheWindowMenu_data();
    void keysOpenTheWindowMenu();
    void editBoxesKeepTheirOwnContextMenu();
    void closeCommandEndsTheConsole();
    void systemMenuCarriesTheLineCommands();
    void windowShowsTheIcon();
    void missingChineseFontIsSaid();
    void qtsOwnTextsAreChinese();
    void windowSpeaksTheLocalesLanguage_data();
    void windowSpeaksTheLocalesLanguage();
    void englishTextsAreWholeAndFitTheirControls();
    void windowFrameIsFixed();
    void noDisplaySaysSoInOneLine_data();
    void noDisplaySaysSoInOneLine();
    void commandLineRefusesWhatItCannotTake_data();
    void commandLineRefusesWhatItCannotTake();
    void helpAndVersionNeedNoDisplay_data();
    void helpAndVersionNeedNoDisplay();
    void aPipeToCaptureIntoIsRefusedAndTheConsoleRuns();
    void anUnsoundSettingsFileIsSetAside_data();
    void anUnsoundSettingsFileIsSetAside();
};

void AppTest::aboutCommandRule_data()
{
    QTest::addColumn<quint32>("command");
    QTest::addColumn<bool>("about");
    for (quint32 command = 0; command < 16; ++command)
        QTest::newRow(qPrintable(QString::number(command))) << command << false;
    QTest::newRow("16") << quint32(16) << true;
    QTest::newRow("31") << quint32(31) << true;
    QTest::newRow("32") << quint32(32) << false;
    QTest::newRow("bits above the low 16") << quint32(0x12340010) << true;
    QTest::newRow("close") << console::SC_CLOSE << false;
    QTest::newRow("move") << quint32(0xF010) << false;
}

void AppTest::aboutCommandRule()
{
    QFETCH(quint32, command);
    QFETCH(bool, about);
    QCOMPARE(console::isAboutCommand(command), about);
}

void AppTest::aboutBoxMatchesItsTemplate()
{
    ConsoleFixture console;
    CAboutDlg about(&console.dlg());
    const resources::DialogTemplate &form = resources::aboutTemplate();
    QCOMPARE(about.windowTitle(), QStringLiteral("关于 Kelvaro"));
    const resources::DialogUnits units(about.font());
    QCOMPARE(about.size(), QSize(units.toPixelsX(235), units.toPixelsY(55)));
    QCOMPARE(about.minimumSize(), about.maximumSize());
    QVERIFY(!(about.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QCOMPARE(about.parentWidget(), &console.dlg()); // owned: no task bar button of its own

    const auto &rows = about.controls().rows;
    QCOMPARE(rows.size(), form.controls.size());
    auto *icon = qobject_cast<QLabel *>(rows[0]);
    QVERIFY(icon && !icon->pixmap().isNull());
    QCOMPARE(icon->pos(), units.toPixels(13, 11, 21, 21).topLeft());
    QCOMPARE(icon->size(), QSize(32, 32)); // the control takes the size of the icon
    QCOMPARE(qobject_cast<QLabel *>(rows[1])->text(), QStringLiteral("Kelvaro V1.0 版"));
    QCOMPARE(qobject_cast<QLabel *>(rows[1])->textFormat(), Qt::PlainText);
    QCOMPARE(qobject_cast<QLabel *>(rows[2])->text(), resources::copyrightNotice());
    QVERIFY(resources::copyrightNotice().contains(QStringLiteral("GPLv3+")));
    // Each line whole in its label, in the window's font.
    for (const int row : {1, 2}) {
        const auto *label = qobject_cast<QLabel *>(rows[size_t(row)]);
        QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->width(),
                 qPrintable(QStringLiteral("%1: %2 of %3 pixels")
                                .arg(label->text())
                                .arg(label->fontMetrics().horizontalAdvance(label->text()))
                                .arg(label->width())));
    }
    auto *ok = qobject_cast<QPushButton *>(rows[3]);
    QCOMPARE(ok->text(), QStringLiteral("确定"));
    QVERIFY(ok->isDefault());
    for (size_t row = 1; row < rows.size(); ++row) {
        const resources::ControlTemplate &control = form.controls[row];
        QCOMPARE(rows[row]->geometry(), units.toPixels(control.x, control.y, control.width, control.height));
    }
}

void AppTest::aboutBoxOpensFromTheWindowMenuAndClosesEachWay_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("确定") << QStringLiteral("ok");
    QTest::newRow("Enter") << QStringLiteral("enter");
    QTest::newRow("Esc") << QStringLiteral("esc");
    QTest::newRow("close box") << QStringLiteral("close");
}

void AppTest::aboutBoxOpensFromTheWindowMenuAndClosesEachWay()
{
#ifdef Q_OS_WIN
    QSKIP("On Windows the item is in the window system's own menu: tests/e2e/test_wine.py opens it");
#endif
    QFETCH(QString, way);
    ConsoleFixture console;
    console.type(console.lineEdit(IDC_DURATION), QStringLiteral("555"));
    QSignalSpy consoleEnded(&console.dlg(), &QDialog::finished);

    bool menuHadTheItem = false;
    bool aboutShown = false;
    bool aboutCentred = false;
    whenShown<QMenu>([&](QMenu *menu) {
        const QList<QAction *> actions = menu->actions();
        // As specified first; the line's own commands follow (tst_line).
        menuHadTheItem = actions.size() > 2 && actions.first()->isSeparator()
            && actions.at(1)->text() == QStringLiteral("关于 TAMRIVO(&A)...");
        whenShown<CAboutDlg>([&](CAboutDlg *about) {
            aboutShown = true;
            aboutCentred = (about->geometry().center() - console.dlg().geometry().center()).manhattanLength() < 4;
            if (way == QStringLiteral("ok")) {
                auto *ok = qobject_cast<QPushButton *>(about->controls().byId.value(IDOK));
                QTest::mouseClick(ok, Qt::LeftButton);
            } else if (way == QStringLiteral("enter")) {
                QTest::keyClick(about, Qt::Key_Return);
            } else if (way == QStringLiteral("esc")) {
                QTest::keyClick(about, Qt::Key_Escape);
            } else {
                about->close();
            }
        });
        QTest::keyClick(menu, Qt::Key_A); // the item's access key
    });
    // A right click on a label, which is no edit box.
    QLabel *label = labelWithText(&console.dlg(), QStringLiteral("串口号"));
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, label->rect().center(),
                                 label->mapToGlobal(label->rect().center()));
    QApplication::sendEvent(label, &rightClick);

    QTRY_VERIFY(aboutShown);
    QVERIFY(menuHadTheItem);
    QVERIFY(aboutCentred);
    QTRY_VERIFY(QApplication::activeModalWidget() == nullptr || QApplication::activeModalWidget() == &console.dlg());
    // The console is as it was.
    QCOMPARE(consoleEnded.size(), 0);
    QVERIFY(console.dlg().isVisible());
    QCOMPARE(console.lineEdit(IDC_DURATION)->text(), QStringLiteral("555"));
    QCOMPARE(testing::fields(console.dlg()).m_strDuration.bytes(), QByteArray("1000"));
    QVERIFY(!console.shownOpen());
}

void AppTest::keysOpenTheWindowMenu_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("focus");
    QTest::addColumn<bool>("windowMenu");
    QTest::newRow("Alt+Space") << int(Qt::Key_Space) << int(Qt::AltModifier) << IDC_SEND << true;
    QTest::newRow("Menu key") << int(Qt::Key_Menu) << 0 << IDC_SEND << true;
    QTest::newRow("Shift+F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier) << IDC_OPEN << true;
    QTest::newRow("Menu key in an edit box: its own menu") << int(Qt::Key_Menu) << 0 << IDC_PANID << false;
    QTest::newRow("Shift+F10 in an edit box: its own menu")
        << int(Qt::Key_F10) << int(Qt::ShiftModifier) << IDC_DURATION << false;
}

void AppTest::keysOpenTheWindowMenu()
{
#ifdef Q_OS_WIN
    QSKIP("On Windows the item is in the window system's own menu: tests/e2e/test_wine.py opens it");
#endif
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, focus);
    QFETCH(bool, windowMenu);
    ConsoleFixture console;
    bool shown = false;
    bool wasWindowMenu = false;
    whenShown<QMenu>([&](QMenu *menu) {
        shown = true;
        wasWindowMenu = menu->actions().size() > 2 && menu->actions().at(1)->text().contains(QStringLiteral("TAMRIVO"));
        menu->close();
    });
    QWidget *target = console.dlg().GetDlgItem(focus);
    target->setFocus();
    QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QTRY_VERIFY(shown);
    QCOMPARE(wasWindowMenu, windowMenu);
}

void AppTest::editBoxesKeepTheirOwnContextMenu()
{
#ifdef Q_OS_WIN
    QSKIP("On Windows the item is in the window system's own menu: tests/e2e/test_wine.py opens it");
#endif
    ConsoleFixture console;
    QString firstItem;
    whenShown<QMenu>([&](QMenu *menu) {
        firstItem = menu->actions().isEmpty() ? QString() : menu->actions().first()->text();
        menu->close();
    });
    QLineEdit *box = console.lineEdit(IDC_PANID);
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, box->rect().center(),
                                 box->mapToGlobal(box->rect().center()));
    QApplication::sendEvent(box, &rightClick);
    QTRY_VERIFY(!firstItem.isEmpty());
    QVERIFY(!firstItem.contains(QStringLiteral("TAMRIVO")));
}

void AppTest::closeCommandEndsTheConsole()
{
#ifdef Q_OS_WIN
    // Close goes to the window system's own handling, which needs a real
    // window handle: tests/e2e/test_wine.py ends the console with Alt+F4.
    if (QGuiApplication::platformName() == QStringLiteral("offscreen"))
        QSKIP("the offscreen platform has no window handles");
#endif
    ConsoleFixture console;
    QSignalSpy ended(&console.dlg(), &QDialog::finished);
    console.dlg().OnSysCommand(console::SC_CLOSE, 0);
    QCOMPARE(ended.size(), 1);
    QCOMPARE(ended.first().first().toInt(), int(QDialog::Rejected));
}

// The window cannot be resized, and its frame says so: a fixed dialog frame,
// with Size and Maximize greyed in the system menu.
void AppTest::windowFrameIsFixed()
{
#ifndef Q_OS_WIN
    QSKIP("the frame is the window manager's here");
#else
    if (QGuiApplication::platformName() != QStringLiteral("windows"))
        QSKIP("the offscreen platform has no window handles");
    ConsoleFixture console;
    console.dlg().show();
    QVERIFY(QTest::qWaitForWindowExposed(&console.dlg()));
    const NativeFrame frame = nativeFrameOf(&console.dlg());
    QVERIFY(!frame.resizable);
    QVERIFY(!frame.maximizeBox);
    QVERIFY(!frame.sizeEnabled);
    QVERIFY(!frame.maximizeEnabled);
#endif
}

// On Windows the line's commands are the window's own system menu's, after
// the About item, with their state set as the menu opens.
void AppTest::systemMenuCarriesTheLineCommands()
{
#ifndef Q_OS_WIN
    QSKIP("the window manager owns the window menu here: tst_line opens the console's own");
#else
    if (QGuiApplication::platformName() != QStringLiteral("windows"))
        QSKIP("the offscreen platform has no window handles");
    console::remembered().clear();
    app::ConsoleWindow window(base::TextCodec::forLocale());
    app::decorate(window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QList<NativeMenuItem> items = systemMenuOf(&window);
    const auto about =
        std::find_if(items.cbegin(), items.cend(), [](const NativeMenuItem &item) { return item.id == IDM_ABOUTBOX; });
    QVERIFY(about != items.cend());
    QStringList after;
    for (auto item = about + 1; item != items.cend(); ++item)
        after.append(item->text);
    QCOMPARE(
        after,
        QStringList({QString(), QStringLiteral("DTR(&D)"), QStringLiteral("RTS(&T)"),
                     QStringLiteral("复位（DTR 脉冲）(&E)"), QString(), QStringLiteral("设备重新插上后自动打开(&O)")}));
    const auto state = [&](unsigned id, bool announce = true) {
        const QList<NativeMenuItem> now = systemMenuOf(&window, announce);
        return *std::find_if(now.cbegin(), now.cend(), [id](const NativeMenuItem &item) { return item.id == id; });
    };
    // As it stands from the start, and as the opening menu is told.
    for (const bool announce : {false, true}) {
        QVERIFY(!state(IDM_DTR, announce).enabled); // the port is closed
        QVERIFY(!state(IDM_DTRPULSE, announce).enabled);
        QVERIFY(state(IDM_REOPENONREPLUG, announce).enabled);
        QVERIFY(!state(IDM_REOPENONREPLUG, announce).checked);
    }
    // A change shows at once, whether or not the opening menu is told.
    chooseSystemCommand(&window, IDM_REOPENONREPLUG);
    QVERIFY(state(IDM_REOPENONREPLUG, false).checked);
    QVERIFY(window.replugWatch().isOn());
    chooseSystemCommand(&window, IDM_REOPENONREPLUG);
    QVERIFY(!state(IDM_REOPENONREPLUG, false).checked);
    QVERIFY(!state(IDM_REOPENONREPLUG).checked);
#endif
}

void AppTest::windowShowsTheIcon()
{
    ConsoleFixture console;
    const QIcon icon = console.dlg().windowIcon();
    QVERIFY(!icon.isNull());
    QVERIFY(icon.availableSizes().contains(QSize(78, 78)));
    QVERIFY(icon.availableSizes().contains(QSize(16, 16)));
    const QImage image = icon.pixmap(78).toImage();
    QVERIFY(image.hasAlphaChannel());
    QCOMPARE(image.pixelColor(0, 0).alpha(), 0); // transparent around the car
}

// A message box's button and an edit box's menu, the texts Qt itself gives,
// are Chinese in a Chinese window.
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
void AppTest::windowSpeaksTheLocalesLanguage_data()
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

void AppTest::windowSpeaksTheLocalesLanguage()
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
void AppTest::englishTextsAreWholeAndFitTheirControls()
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

void AppTest::qtsOwnTextsAreChinese()
{
    QVERIFY(app::installQtTranslations(*QCoreApplication::instance(), QLocale(QLocale::Chinese, QLocale::China)));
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
void AppTest::missingChineseFontIsSaid()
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

void AppTest::noDisplaySaysSoInOneLine_data()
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

void AppTest::noDisplaySaysSoInOneLine()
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

void AppTest::commandLineRefusesWhatItCannotTake_data()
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
void AppTest::helpAndVersionNeedNoDisplay_data()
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
    QTest::newRow("Kelvaro --bogus") << console << QStringList{QStringLiteral("--bogus")} << 2
                                     << QStringLiteral("Kelvaro: Unknown option 'bogus' (see --help)");
    QTest::newRow("kelvaro-sim --help") << simulator << QStringList{QStringLiteral("--help")} << 0
                                        << QStringLiteral("--replay <file>");
    QTest::newRow("kelvaro-sim --version") << simulator << QStringList{QStringLiteral("--version")} << 0
                                           << QStringLiteral("kelvaro-sim " KELVARO_VERSION "\n");
}

void AppTest::helpAndVersionNeedNoDisplay()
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

void AppTest::commandLineRefusesWhatItCannotTake()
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
void AppTest::aPipeToCaptureIntoIsRefusedAndTheConsoleRuns()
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

void AppTest::anUnsoundSettingsFileIsSetAside_data()
{
    QTest::addColumn<bool>("pipe");
    QTest::newRow("a pipe") << true;
    QTest::newRow("a huge file") << false;
}

// A pipe in the settings file's place held the start for good; a huge file
// took seconds and hundreds of megabytes. Either is set aside, said, and the
// console starts with its defaults.
void AppTest::anUnsoundSettingsFileIsSetAside()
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
    console.kill(); // the warning box waits for its OK
    console.waitForFinished();
    QVERIFY2(line.contains(QStringLiteral("已移到“%1.bad”").arg(path)), qPrintable(line));
    QVERIFY(QFileInfo(path + QStringLiteral(".bad")).exists());
#endif
}

KELVARO_TEST_MAIN(AppTest)
#include "tst_app.moc"
