#include "app/WindowMenu.h"

#include "app/CAboutDlg.h"
#include "console/CTAMRIVODlg.h"
#include "resources/Resources.h"
#include "resources/resource.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeySequence>
#include <QMenu>
#include <QShortcut>
#include <QWidget>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace app {

WindowMenu::WindowMenu(QWidget *window, SystemCommand onSystemCommand, Commands commands)
    : QObject(window)
    , m_window(window)
    , m_onSystemCommand(std::move(onSystemCommand))
    , m_commands(std::move(commands))
{
    const QString text = resources::loadString(IDS_ABOUTBOX);
    if (text.isEmpty())
        return;
#ifdef Q_OS_WIN
    // The window's own copy of its system menu, not a fresh default one.
    if (HMENU systemMenu = GetSystemMenu(reinterpret_cast<HWND>(window->winId()), FALSE)) {
        // The window has a fixed size: nothing sizes or maximizes it.
        EnableMenuItem(systemMenu, SC_SIZE, MF_BYCOMMAND | MF_GRAYED);
        EnableMenuItem(systemMenu, SC_MAXIMIZE, MF_BYCOMMAND | MF_GRAYED);
        AppendMenuW(systemMenu, MF_SEPARATOR, 0, nullptr);
        AppendMenuW(systemMenu, MF_STRING, IDM_ABOUTBOX, reinterpret_cast<LPCWSTR>(text.utf16()));
        if (m_commands) {
            for (const console::WindowCommand &command : m_commands()) {
                if (command.separatorBefore)
                    AppendMenuW(systemMenu, MF_SEPARATOR, 0, nullptr);
                AppendMenuW(systemMenu, MF_STRING, command.id, reinterpret_cast<LPCWSTR>(command.text.utf16()));
            }
            // Their state is given when the menu opens, and whenever it changes.
            QCoreApplication::instance()->installNativeEventFilter(this);
            showCommands();
        }
    }
#else
    m_menu = new QMenu(window);
    // As in the system menu it stands for: a separator, then the item.
    m_menu->addSeparator();
    m_menu->addAction(text, this, [this] { m_onSystemCommand(IDM_ABOUTBOX, 0); });
    if (m_commands) {
        for (const console::WindowCommand &command : m_commands()) {
            if (command.separatorBefore)
                m_menu->addSeparator();
            QAction *item = m_menu->addAction(command.text);
            item->setCheckable(command.checkable);
            connect(item, &QAction::triggered, this, [this, id = command.id] { m_onSystemCommand(id, 0); });
            m_commandItems.append(item);
        }
        connect(m_menu, &QMenu::aboutToShow, this, &WindowMenu::showCommands);
    }
    auto *altSpace = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Space), window);
    connect(altSpace, &QShortcut::activated, this, [this] { popup(m_window->mapToGlobal(QPoint(0, 0))); });
    // The context-menu keys of every desktop ask the focused control for its
    // menu: an edit box opens its own, anything else passes it on to the
    // window, which opens this one.
    for (const QKeySequence &keys : {QKeySequence(Qt::Key_Menu), QKeySequence(Qt::SHIFT | Qt::Key_F10)}) {
        auto *shortcut = new QShortcut(keys, window);
        connect(shortcut, &QShortcut::activated, this, [this] {
            QWidget *focus = m_window->focusWidget() ? m_window->focusWidget() : m_window;
            const QPoint at = focus->rect().center();
            QContextMenuEvent request(QContextMenuEvent::Keyboard, at, focus->mapToGlobal(at));
            QApplication::sendEvent(focus, &request);
        });
    }
#endif
}

WindowMenu::~WindowMenu() = default;

void WindowMenu::showCommands()
{
    const QList<console::WindowCommand> commands = m_commands();
#ifdef Q_OS_WIN
    const HMENU systemMenu = GetSystemMenu(reinterpret_cast<HWND>(m_window->winId()), FALSE);
    for (const console::WindowCommand &command : commands) {
        ModifyMenuW(systemMenu, command.id, MF_BYCOMMAND | MF_STRING, command.id,
                    reinterpret_cast<LPCWSTR>(command.text.utf16()));
        EnableMenuItem(systemMenu, command.id, MF_BYCOMMAND | (command.enabled ? MF_ENABLED : MF_GRAYED));
        CheckMenuItem(systemMenu, command.id, MF_BYCOMMAND | (command.checked ? MF_CHECKED : MF_UNCHECKED));
    }
#else
    for (qsizetype i = 0; i < commands.size() && i < m_commandItems.size(); ++i) {
        QAction *item = m_commandItems.at(i);
        item->setText(commands.at(i).text);
        item->setEnabled(commands.at(i).enabled);
        item->setChecked(commands.at(i).checked);
    }
#endif
}

bool WindowMenu::nativeEventFilter([[maybe_unused]] const QByteArray &eventType, [[maybe_unused]] void *message,
                                   [[maybe_unused]] qintptr *result)
{
#ifdef Q_OS_WIN
    const MSG *msg = static_cast<const MSG *>(message);
    // As the menu opens Windows sends WM_INITMENU and WM_INITMENUPOPUP with
    // its handle. (Wine sends neither to the window when the menu opens from
    // the keyboard, which is why the items also follow every change.)
    const bool opening = msg->message == WM_INITMENU || msg->message == WM_INITMENUPOPUP;
    if (opening && msg->hwnd == reinterpret_cast<HWND>(m_window->winId())
        && reinterpret_cast<HMENU>(msg->wParam) == GetSystemMenu(msg->hwnd, FALSE))
        showCommands();
#endif
    return false;
}

void WindowMenu::popup(const QPoint &globalPosition)
{
    if (m_menu)
        m_menu->exec(globalPosition);
}

void decorate(CTAMRIVODlg &console)
{
    auto *windowMenu = new WindowMenu(
        &console, [&console](quint32 command, qint64 parameter) { console.OnSysCommand(command, parameter); },
        [&console] { return console.windowCommands(); });
#ifdef Q_OS_WIN
    QObject::connect(&console, &CTAMRIVODlg::windowCommandsChanged, windowMenu, &WindowMenu::showCommands);
#endif
    console.setDecorations({
        [&console] {
            CAboutDlg dlgAbout(&console);
            dlgAbout.exec();
        },
        [windowMenu](const QPoint &globalPosition) { windowMenu->popup(globalPosition); },
#ifdef Q_OS_WIN
        // What the system does with a command the console leaves to it.
        [hwnd = reinterpret_cast<HWND>(console.winId())](quint32 command, qint64 parameter) {
            DefWindowProcW(hwnd, WM_SYSCOMMAND, command, parameter);
        },
#else
        {},
#endif
    });
}

} // namespace app
