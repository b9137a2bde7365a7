/*
 * Sorts a window menu command by its number and passes it to the About box, to the console's own
 * windows, to the line's handlers or to the window system. The same object lists the items that
 * the menu shows, and commandsChanged tells when that list should be read again. The decorations
 * are optional callbacks, so each is tested before it is called.
 */
#include "console/SystemMenu.h"

#include "console/SystemCommands.h"
#include "serial/CMSComm.h"

#include <QWidget>

namespace console {

// The line handlers are children of this object, and this object of the window. replug and guard
// are kept by reference and must outlive it.
SystemMenu::SystemMenu(QWidget *window, CMSComm &comm, ReplugWatch &replug, HandlerGuard &guard)
    : QObject(window)
    , m_window(window)
    , m_controlLines(new ControlLines(comm, this))
    , m_framing(new LineFraming(this))
    , m_replug(replug)
    , m_guard(guard)
{
    connect(&comm, &CMSComm::controlLinesChanged, this, &SystemMenu::commandsChanged);
}

void SystemMenu::run(quint32 nID, qint64 lParam)
{
    if (isAboutCommand(nID)) {
        if (m_decorations.showAboutBox)
            m_decorations.showAboutBox();
        return;
    }
    if (isWindowCommand(nID)) {
        // The low four bits are cleared as in isWindowCommand, so receivers can compare the id
        // with the IDM_ constants directly.
        emit windowRequested(nID & 0xFFF0);
        return;
    }
    if (isLineCommand(nID)) {
        m_guard.run(
            [this, command = nID & 0xFFF0] {
                // The handlers are asked in turn until one returns true; the result of the whole
                // expression is not used.
                m_controlLines->run(command) || m_replug.run(command) || m_framing->run(command);
            },
            HandlerGuard::Source::Window);
        emit commandsChanged();
        return;
    }
    defaultCommand(nID, lParam);
}

QList<WindowCommand> SystemMenu::commands() const
{
    return m_controlLines->commands() + m_replug.commands() + m_framing->commands()
        + QList<WindowCommand>{{IDM_MODULEPANEL, tr("模块设置(&M)…\tCtrl+Shift+M"), false, true, false, true},
                               {IDM_RECEIVEWINDOW, tr("接收窗口(&W)…\tCtrl+Shift+R")},
                               {IDM_COMMANDPANEL, tr("命令面板(&P)…\tCtrl+Shift+P")},
                               {IDM_DRIVEPANEL, tr("遥控(&K)…\tCtrl+Shift+D")},
                               {IDM_PLOTWINDOW, tr("波形图(&G)…\tCtrl+Shift+G")}};
}

void SystemMenu::popup(const QPoint &globalPosition) const
{
    if (m_decorations.popupWindowMenu)
        m_decorations.popupWindowMenu(globalPosition);
}

void SystemMenu::defaultCommand(quint32 nID, qint64 lParam)
{
    // A handler given by the application gets the number unmasked, with lParam. Without one, the
    // mask below turns 0xF063 into 0xF060, which is SC_CLOSE.
    if (m_decorations.defaultSysCommand) {
        m_decorations.defaultSysCommand(nID, lParam);
        return;
    }
    // The window manager owns moving, sizing and the rest; only Close reaches
    // the window from its menu here.
    if ((nID & 0xFFF0) == SC_CLOSE)
        m_window->close();
}

} // namespace console
