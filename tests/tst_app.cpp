// The application shell: the About command's rule, the About box against its
// template, opening it from the window menu and closing it each way, the
// window's frame and its icon.
#include "app/CAboutDlg.h"
#include "app/ConsoleWindow.h"
#include "app/Translations.h"
#include "app/WindowMenu.h"
#include "base/TextCodec.h"
#include "console/Remembered.h"
#include "console/SystemCommands.h"
#include "console/WindowPlace.h"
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
#include <QScreen>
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
    // Polls every 10 ms and runs action at most once; after timeoutMs it gives up silently, so the
    // test must check for itself that action ran. Arm it before the step that opens the window, as
    // that step may not return until the window closes. Whatever action captures by reference must
    // live until the poll has ended.
    auto *poll = new QTimer;
    auto *elapsed = new QElapsedTimer;
    elapsed->start();
    QObject::connect(poll, &QTimer::timeout, poll, [=] {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (auto *found = qobject_cast<T *>(window); found && found->isVisible()) {
                // Stopped before action runs, because action may enter an event loop of its own in
                // which the timer would fire again.
                poll->stop();
                // Deferred, since the timer is still delivering the signal that runs this lambda.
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

// Matches the whole text, not a part, and gives null when no label has it.
QLabel *labelWithText(QWidget *window, const QString &text)
{
    for (QLabel *label : window->findChildren<QLabel *>()) {
        if (label->text() == text)
            return label;
    }
    return nullptr;
}

} // namespace

// QTest runs each private slot as a test, and a slot named with _data fills the table of rows for
// the test of the same name. Tests that need a console build their own, so no state of a window
// passes from one to the next. Those that depend on the window system's own menu, frame or handles
// skip themselves on the other platforms.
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
    void windowFrameIsFixed();
    void windowsOpenBesideTheConsoleWithinTheScreen_data();
    void windowsOpenBesideTheConsoleWithinTheScreen();
    void aWindowOpensOnTheScreen();
};

// The rows are what (command & 0xFFF0) == 0x10 gives: the lowest four bits and those above the low
// 16 do not count. So 16 and 31 both reduce to 0x10, while 15 gives 0 and 32 gives 0x20.
void AppTest::aboutCommandRule_data()
{
    QTest::addColumn<quint32>("command");
    QTest::addColumn<bool>("about");
    for (quint32 command = 0; command < 16; ++command)
        QTest::newRow(qPrintable(QString::number(command))) << command << false;
    QTest::newRow("16") << quint32(16) << true;
    QTest::newRow("31") << quint32(31) << true;
    QTest::newRow("32") << quint32(32) << false;
    // 0x12340010 keeps 0x0010 of its low 16 bits, which is 16.
    QTest::newRow("bits above the low 16") << quint32(0x12340010) << true;
    QTest::newRow("close") << console::SC_CLOSE << false;
    // Ends in the same 0x10, but the higher bits of the low 16 still count, so 0xF010 is no About
    // command.
    QTest::newRow("move") << quint32(0xF010) << false;
}

void AppTest::aboutCommandRule()
{
    QFETCH(quint32, command);
    QFETCH(bool, about);
    QCOMPARE(console::isAboutCommand(command), about);
}

// Compares the box with the resource it is built from, converting dialog units to pixels with the
// box's own font, so that the expected sizes hold whatever font the platform supplies.
void AppTest::aboutBoxMatchesItsTemplate()
{
    ConsoleFixture console;
    CAboutDlg about(&console.dlg());
    const resources::DialogTemplate &form = resources::aboutTemplate();
    QCOMPARE(about.windowTitle(), QStringLiteral("关于 Kelvaro"));
    const resources::DialogUnits units(about.font());
    QCOMPARE(about.size(), QSize(units.toPixelsX(235), units.toPixelsY(55)));
    // Equal minimum and maximum sizes are what keeps the box from being resized.
    QCOMPARE(about.minimumSize(), about.maximumSize());
    QVERIFY(!(about.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QCOMPARE(about.parentWidget(), &console.dlg()); // owned: no task bar button of its own

    const auto &rows = about.controls().rows;
    QCOMPARE(rows.size(), form.controls.size());
    auto *icon = qobject_cast<QLabel *>(rows[0]);
    QVERIFY(icon && !icon->pixmap().isNull());
    // Just the position follows the template here; its 21 by 21 units are not what sets the size.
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
    // Begins at 1 because the icon in row 0 departs from the template's size.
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

// Opens the menu by a right click, picks About by its access key, closes the box in the way the
// row names, and then checks that the console neither ended nor changed. Two polls are chained:
// the one for the menu arms the one for the box. The flags are set inside them and checked after
// the click, where a failed check can leave the test function.
void AppTest::aboutBoxOpensFromTheWindowMenuAndClosesEachWay()
{
#ifdef Q_OS_WIN
    QSKIP("On Windows the item is in the window system's own menu: tests/e2e/test_wine.py opens it");
#endif
    QFETCH(QString, way);
    ConsoleFixture console;
    // Typed but not acted on, so that box and field differ and a later check can tell whether
    // About disturbed either.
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
        // Armed before the access key is sent, as the box may run its modal loop inside that key
        // click.
        whenShown<CAboutDlg>([&](CAboutDlg *about) {
            aboutShown = true;
            // The horizontal and vertical offsets together may come to 3 pixels, which leaves room
            // for rounding when the sizes are halved.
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
    // The event carries both the position in the label and the one on the screen, since a menu is
    // placed by screen coordinates.
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, label->rect().center(),
                                 label->mapToGlobal(label->rect().center()));
    QApplication::sendEvent(label, &rightClick);

    QTRY_VERIFY(aboutShown);
    QVERIFY(menuHadTheItem);
    QVERIFY(aboutCentred);
    // The box may still be closing when its flag is seen, so this waits until no modal window but
    // the console itself is left.
    QTRY_VERIFY(QApplication::activeModalWidget() == nullptr || QApplication::activeModalWidget() == &console.dlg());
    // The console is as it was.
    QCOMPARE(consoleEnded.size(), 0);
    QVERIFY(console.dlg().isVisible());
    QCOMPARE(console.lineEdit(IDC_DURATION)->text(), QStringLiteral("555"));
    // The box shows 555 while the field behind it still holds 1000: neither typing nor the About
    // box moved the text into the field.
    QCOMPARE(testing::fields(console.dlg()).m_strDuration.bytes(), QByteArray("1000"));
    QVERIFY(!console.shownOpen());
}

// The same keys appear with and without an edit box in focus, because the focus decides which menu
// opens: the window's from the send box or a button, the box's own from an edit field.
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

// Sends the key to the focused control and tells the menus apart by their second item, since only
// the window's menu is expected to name TAMRIVO there.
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
        // The size is checked first so that at(1) is never asked of a shorter menu.
        wasWindowMenu = menu->actions().size() > 2 && menu->actions().at(1)->text().contains(QStringLiteral("TAMRIVO"));
        // Closing it ends the menu's loop, without which the key click below might not return.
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
        // An empty menu leaves the text empty, and the wait below then fails rather than passing
        // on a menu without items.
        firstItem = menu->actions().isEmpty() ? QString() : menu->actions().first()->text();
        menu->close();
    });
    QLineEdit *box = console.lineEdit(IDC_PANID);
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, box->rect().center(),
                                 box->mapToGlobal(box->rect().center()));
    // Sent directly to the box and delivered at once, so the poll has to be running already.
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
    // Calls the handler directly with the close command, as no window manager is there to send it.
    console.dlg().OnSysCommand(console::SC_CLOSE, 0);
    QCOMPARE(ended.size(), 1);
    // The argument of finished() is the dialog's result: closing counts as a cancel.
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
    // A remembered choice would let the reopen item start out checked, and the checks below expect
    // it unchecked.
    console::remembered().clear();
    // Uses the application's own window and decorate() in place of the fixture, then reads the
    // menu back from Windows.
    app::ConsoleWindow window(base::TextCodec::forLocale());
    app::decorate(window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QList<NativeMenuItem> items = systemMenuOf(&window);
    const auto about =
        std::find_if(items.cbegin(), items.cend(), [](const NativeMenuItem &item) { return item.id == IDM_ABOUTBOX; });
    QVERIFY(about != items.cend());
    QStringList after;
    // Starts one past the About item, so that whatever Windows puts before it does not matter.
    for (auto item = about + 1; item != items.cend(); ++item)
        after.append(item->text);
    QCOMPARE(after, windowMenuAfterAbout());
    // Reads the menu again on every call, so a state is never a stale copy. The id must be in the
    // menu, because the result of the search is dereferenced unchecked.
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
    // Choosing the item a second time switches it off again, which is seen both without and with
    // the announcement.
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
    // Both sizes must be in the icon itself; a pixmap scaled from another size would not be listed
    // here.
    QVERIFY(icon.availableSizes().contains(QSize(78, 78)));
    QVERIFY(icon.availableSizes().contains(QSize(16, 16)));
    const QImage image = icon.pixmap(78).toImage();
    QVERIFY(image.hasAlphaChannel());
    // The corner pixel stands for the background: an alpha of 0 shows that the transparency
    // survived loading.
    QCOMPARE(image.pixelColor(0, 0).alpha(), 0); // transparent around the car
}

void AppTest::windowsOpenBesideTheConsoleWithinTheScreen_data()
{
    QTest::addColumn<QRect>("console");
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QRect>("placed");
    const QRect fullHd(0, 0, 1920, 1040);
    // The console ends at 100 + 770 = 870, and a gap of 8 puts the window at 878. It ends at 1638,
    // inside the 1920, and keeps the console's top of 100.
    QTest::newRow("room on the right") << QRect(100, 100, 770, 708) << QSize(760, 480) << fullHd
                                       << QRect(878, 100, 760, 480);
    // On the right it would begin at 1878 and run past 1920, so it goes to the left: 1100 - 8 -
    // 760 = 332.
    QTest::newRow("room on the left only")
        << QRect(1100, 100, 770, 708) << QSize(760, 480) << fullHd << QRect(332, 100, 760, 480);
    // A 1000-pixel screen: the panel 520 high at y 497 went past its edge.
    QTest::newRow("no room beside: over it, within the screen")
        << QRect(200, 497, 770, 500) << QSize(600, 520) << QRect(0, 0, 1280, 1000) << QRect(680, 480, 600, 520);
    // The height is cut from 1200 to the area's 900. Beside the console at 778 the width would
    // reach 1678, so the window is pushed back to 1280 - 900 = 380 and covers part of it.
    QTest::newRow("larger than the screen: made to fit")
        << QRect(0, 0, 770, 708) << QSize(900, 1200) << QRect(0, 0, 1280, 900) << QRect(380, 0, 900, 900);
    // The top stays at 40, the area's own edge, and the left is 770 + 8 = 778; the window ends at
    // 1178 of 1280.
    QTest::newRow("a work area that does not begin at 0 (a panel at the top)")
        << QRect(0, 40, 770, 708) << QSize(400, 300) << QRect(0, 40, 1280, 860) << QRect(778, 40, 400, 300);
}

// The table of where a window opens; every place lies within the area.
void AppTest::windowsOpenBesideTheConsoleWithinTheScreen()
{
    QFETCH(QRect, console);
    QFETCH(QSize, window);
    QFETCH(QRect, area);
    QFETCH(QRect, placed);
    const QRect got = console::placeBeside(console, window, area);
    QCOMPARE(got, placed);
    // Holds the table itself to the rule as well, since got equals the expected place by now.
    QVERIFY(area.contains(got));
    // A remembered place off a screen that is now smaller comes back onto it.
    QVERIFY(area.contains(console::keptWithin(QRect(area.right() + 300, area.bottom() + 300, 500, 400), area)));
}

// Opened for real on the offscreen screen, which is smaller than the console's
// window: within its work area.
void AppTest::aWindowOpensOnTheScreen()
{
    ConsoleFixture console;
    console.dlg().show();
    console.dlg().openPlotWindow();
    QWidget *plot = nullptr;
    // The plot window is looked up by its object name among the top-level windows, as the call
    // that opens it hands nothing back here.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->objectName() == QStringLiteral("plot"))
            plot = window;
    }
    QVERIFY(plot);
    QTRY_VERIFY(plot->isVisible());
    // Takes the screen that the plot is on, and its available area, which leaves out task bars and
    // panels. The comparison uses the frame geometry, so a title bar beyond the edge would fail
    // too.
    const QRect area = plot->screen()->availableGeometry();
    QVERIFY2(area.contains(plot->frameGeometry()),
             qPrintable(QStringLiteral("%1,%2 %3x%4 in %5x%6")
                            .arg(plot->frameGeometry().x())
                            .arg(plot->frameGeometry().y())
                            .arg(plot->frameGeometry().width())
                            .arg(plot->frameGeometry().height())
                            .arg(area.width())
                            .arg(area.height())));
}

// Supplies main(). The class has Q_OBJECT in a .cpp file, so the generated .moc must be included
// after its declaration for the program to link.
KELVARO_TEST_MAIN(AppTest)
#include "tst_app.moc"
