/*
 * Drives the console window as a user would, by mouse clicks, keys, clipboard and menus, and reads
 * back what it shows. Controls are found by their dialog ids, and the higher steps build on the
 * lower ones: opening a port is a choice in a selector followed by a click. A menu blocks its
 * caller while it is open, so the code that reads or clicks it is queued on a timer beforehand and
 * runs inside the menu's own event loop. That code must also see the menu closed, or the call that
 * opened it does not return.
 */
#include "tests/support/ConsoleFixture.h"

#include "app/WindowMenu.h"
#include "resources/resource.h"
#include "textview/MultiLineEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QMenu>
#include <QTest>
#include <QTimer>

namespace testing {

ConsoleFixture::ConsoleFixture(const base::TextCodec &codec)
    : m_dlg(std::make_unique<CTAMRIVODlg>(codec))
{
    app::decorate(*m_dlg);
    m_dlg->show();
    m_dlg->activateWindow();
    // An unexposed window only warns; the test goes on and its own checks decide.
    if (!QTest::qWaitForWindowExposed(m_dlg.get()))
        qWarning("the console window was not exposed");
}

ConsoleFixture::~ConsoleFixture() = default;

namespace {

// Opens the window menu and runs use on it from inside its own modal loop.
void withWindowMenu(CTAMRIVODlg &window, const std::function<void(QMenu *)> &use)
{
    // The timer writes this by reference, so the timer must be stopped or deleted before this
    // function returns; both ways out below do so.
    bool used = false;
    auto *poll = new QTimer(&window);
    QObject::connect(poll, &QTimer::timeout, poll, [&used, use, poll] {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (auto *menu = qobject_cast<QMenu *>(top); menu && menu->isVisible()) {
                // Stopped before use runs: use may spin the event loop itself, and another tick
                // would then enter it a second time.
                poll->stop();
                poll->deleteLater();
                used = true;
                use(menu);
                return;
            }
        }
    });
    poll->start(5);
    const QPoint at(4, 4); // the frame's margin: no control there
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, at, window.mapToGlobal(at));
    // Blocks until the menu closes; the timer's tick happens within this call.
    QApplication::sendEvent(&window, &rightClick);
    if (!used) {
        delete poll;
        // QFAIL leaves only this helper. The callers carry on, with an empty list or with nothing
        // found.
        QFAIL("the window menu did not open");
    }
}

} // namespace

QList<ConsoleFixture::MenuItem> ConsoleFixture::windowMenu()
{
    QList<MenuItem> items;
    withWindowMenu(*m_dlg, [&](QMenu *menu) {
        // A separator becomes an item with empty text, which is how windowMenuAfterAbout() writes
        // it too.
        for (const QAction *action : menu->actions())
            items.append(
                {action->isSeparator() ? QString() : action->text(), action->isEnabled(), action->isChecked()});
        menu->close();
    });
    return items;
}

void ConsoleFixture::chooseFromWindowMenu(const QString &textStart)
{
    bool found = false;
    withWindowMenu(*m_dlg, [&](QMenu *menu) {
        for (QAction *action : menu->actions()) {
            if (!action->isSeparator() && action->text().startsWith(textStart)) {
                // Read before the click, since the chosen action may change its own enabled state.
                found = action->isEnabled();
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
                break;
            }
        }
        // Clicking a disabled item leaves the menu open, so it is closed here just as when no text
        // matched.
        if (!found)
            menu->close();
    });
    if (!found)
        qWarning("no enabled item %s in the window menu", qUtf8Printable(textStart));
}

// Null if the control is not a push button. click() and shownOpen() use the result unchecked, so
// their ids must name buttons.
QPushButton *ConsoleFixture::button(int id) const
{
    return qobject_cast<QPushButton *>(m_dlg->GetDlgItem(id));
}

QLineEdit *ConsoleFixture::lineEdit(int id) const
{
    return qobject_cast<QLineEdit *>(m_dlg->GetDlgItem(id));
}

QComboBox *ConsoleFixture::selector(int id) const
{
    return qobject_cast<QComboBox *>(m_dlg->GetDlgItem(id));
}

textview::MultiLineEdit *ConsoleFixture::sendBox() const
{
    return qobject_cast<textview::MultiLineEdit *>(m_dlg->GetDlgItem(IDC_SENDTEXT));
}

textview::MultiLineEdit *ConsoleFixture::receiveView() const
{
    return qobject_cast<textview::MultiLineEdit *>(m_dlg->GetDlgItem(IDC_RECEIVE));
}

QByteArray ConsoleFixture::received() const
{
    return receiveView()->bytes();
}

// Open means 关闭 enabled and 打开 disabled. If both are on or both off, it warns and answers false.
bool ConsoleFixture::shownOpen() const
{
    const bool openEnabled = button(IDC_OPEN)->isEnabled();
    const bool closeEnabled = button(IDC_CLOSE)->isEnabled();
    if (openEnabled == closeEnabled)
        qWarning("the buttons show no port state: 打开 %s, 关闭 %s", openEnabled ? "on" : "off",
                 closeEnabled ? "on" : "off");
    return closeEnabled && !openEnabled;
}

void ConsoleFixture::click(int id)
{
    QPushButton *target = button(id);
    QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
}

void ConsoleFixture::type(QWidget *box, const QString &text)
{
    box->setFocus(Qt::MouseFocusReason);
    // Select all and delete first, so the text replaces what the box held.
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Delete);
    enterText(box, text);
}

void ConsoleFixture::paste(QWidget *box, const QString &text)
{
    // Overwrites the application's clipboard, and leaves the text there afterwards.
    QApplication::clipboard()->setText(text);
    box->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
}

void ConsoleFixture::enterText(QWidget *box, const QString &text)
{
    // Keys for what a keyboard has; the rest comes, as in life, from an input method.
    QString keys;
    const auto flushKeys = [&] {
        if (!keys.isEmpty())
            QTest::keyClicks(box, keys);
        keys.clear();
    };
    for (const QChar c : text) {
        if (c.unicode() >= 0x20 && c.unicode() < 0x7F) {
            keys += c;
            continue;
        }
        // Pending keys go first to keep the order: "AT复1" is sent as the keys AT, a commit of 复,
        // then the key 1. Control characters such as a line feed also take the commit path.
        flushKeys();
        QInputMethodEvent commit;
        commit.setCommitString(QString(c));
        // Goes to the widget that really takes the focus, where box hands its own on to a proxy.
        QApplication::sendEvent(box->focusProxy() ? box->focusProxy() : box, &commit);
    }
    flushKeys();
}

void ConsoleFixture::typeIntoSelector(int id, const QString &text)
{
    QComboBox *box = selector(id);
    box->setFocus(Qt::MouseFocusReason);
    // Selected so that the first character entered replaces the old text. The selector must be
    // editable, or it has no line edit.
    box->lineEdit()->selectAll();
    enterText(box->lineEdit(), text);
}

void ConsoleFixture::choose(int id, int index)
{
    QComboBox *box = selector(id);
    box->setCurrentIndex(index);
    // setCurrentIndex() does not emit activated, which Qt keeps for a user's choice, so it is
    // emitted by hand, even when index was already current.
    emit box->activated(index);
}

void ConsoleFixture::openPort(int number)
{
    // Port numbers start at 1 and list rows at 0: COM4 is row 3. Whether the port really opened is
    // left to the caller, through shownOpen().
    choose(IDC_PORT, number - 1);
    click(IDC_OPEN);
}

void ConsoleFixture::settle(int ms)
{
    // Events are still handled during the wait, unlike in a plain sleep.
    QTest::qWait(ms);
}

QStringList menuTexts(ConsoleFixture &console)
{
    QStringList texts;
    // Queued before the key is sent, because the key press does not return while the menu is open.
    QTimer::singleShot(0, [&] {
        // A bound for a fault: on a busy machine the menu may take its time.
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<QMenu *>(QApplication::activePopupWidget()), 60000);
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        for (const QAction *action : menu->actions()) {
            QString text = action->isSeparator() ? QStringLiteral("-") : action->text();
            // Shortcut, then check mark, are added to the text: a checked item with Ctrl+A ends in
            // "\tCtrl+A [x]".
            if (!action->shortcut().isEmpty())
                text += u'\t' + action->shortcut().toString();
            if (action->isCheckable())
                text += action->isChecked() ? QStringLiteral(" [x]") : QStringLiteral(" [ ]");
            texts.append(text);
        }
        menu->close();
    });
    textview::MultiLineEdit *view = console.receiveView();
    view->setFocus();
#ifdef Q_OS_WIN
    // There the system turns the Menu key into the context menu's message,
    // which Qt takes as this event.
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, view->rect().center(),
                              view->mapToGlobal(view->rect().center()));
    QApplication::sendEvent(view, &menuKey);
#else
    QTest::keyClick(view, Qt::Key_Menu);
#endif
    return texts;
}

QStringList windowMenuAfterAbout()
{
    return {QString(),
            QStringLiteral("DTR(&D)"),
            QStringLiteral("RTS(&T)"),
            QStringLiteral("复位（DTR 脉冲）(&E)"),
            QString(),
            QStringLiteral("设备重新插上后自动打开(&O)"),
            QString(),
            QStringLiteral("校验位：无(&N)"),
            QStringLiteral("校验位：奇校验(&J)"),
            QStringLiteral("校验位：偶校验(&V)"),
            QString(),
            QStringLiteral("流控制：无(&W)"),
            QStringLiteral("流控制：RTS/CTS(&H)"),
            QStringLiteral("流控制：XON/XOFF(&X)"),
            QString(),
            QStringLiteral("模块设置(&M)…\tCtrl+Shift+M"),
            QStringLiteral("接收窗口(&W)…\tCtrl+Shift+R"),
            QStringLiteral("命令面板(&P)…\tCtrl+Shift+P"),
            QStringLiteral("遥控(&K)…\tCtrl+Shift+D"),
            QStringLiteral("波形图(&G)…\tCtrl+Shift+G")};
}

ConsoleFixture::MenuItem windowMenuItem(ConsoleFixture &console, const QString &textStart)
{
    // Opens the menu anew on each call, so the states are current. The first item that starts with
    // textStart wins: "DTR" finds "DTR(&D)", and a start shared by several items gives the
    // topmost.
    for (const ConsoleFixture::MenuItem &shown : console.windowMenu()) {
        if (shown.text.startsWith(textStart))
            return shown;
    }
    qWarning("no item %s", qUtf8Printable(textStart));
    return {};
}

} // namespace testing
