// The window menu on X11 and Wayland: a menu of the window's own.
#include "app/WindowMenu.h"

#include "resources/resource.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeySequence>
#include <QMenu>
#include <QShortcut>
#include <QWidget>

namespace app {

void WindowMenu::build(const QString &text)
{
    QWidget *window = m_window;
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
}

void WindowMenu::showCommands()
{
    const QList<console::WindowCommand> commands = m_commands();
    for (qsizetype i = 0; i < commands.size() && i < m_commandItems.size(); ++i) {
        QAction *item = m_commandItems.at(i);
        item->setText(commands.at(i).text);
        item->setEnabled(commands.at(i).enabled);
        item->setChecked(commands.at(i).checked);
    }
}

bool WindowMenu::nativeEventFilter(const QByteArray &, void *, qintptr *)
{
    return false;
}

WindowMenu::SystemCommand WindowMenu::systemHandling(QWidget *)
{
    return {}; // the window manager's own
}

} // namespace app
