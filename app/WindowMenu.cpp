/*
 * Ties the window menu to the console: chosen items go to OnSysCommand, and decorate() hands back
 * the About box, the popup and the system's own handling as the console's decorations.
 */
#include "app/WindowMenu.h"

#include "app/CAboutDlg.h"
#include "console/CTAMRIVODlg.h"
#include "resources/Resources.h"
#include "resources/resource.h"

#include <QMenu>
#include <QWidget>

namespace app {

WindowMenu::WindowMenu(QWidget *window, SystemCommand onSystemCommand, Commands commands)
    : QObject(window)
    , m_window(window)
    , m_onSystemCommand(std::move(onSystemCommand))
    , m_commands(std::move(commands))
{
    // Without the text nothing is built, m_menu stays null and popup() does nothing.
    const QString text = resources::loadString(IDS_ABOUTBOX);
    if (text.isEmpty())
        return;
    build(text);
}

WindowMenu::~WindowMenu() = default;

void WindowMenu::popup(const QPoint &globalPosition)
{
    if (m_menu)
        m_menu->exec(globalPosition);
}

void decorate(CTAMRIVODlg &console)
{
    // The console is its parent and deletes it, so the references captured here do not outlive the
    // console.
    auto *windowMenu = new WindowMenu(
        &console, [&console](quint32 command, qint64 parameter) { console.OnSysCommand(command, parameter); },
        [&console] { return console.windowCommands(); });
    QObject::connect(&console, &CTAMRIVODlg::windowCommandsChanged, windowMenu, &WindowMenu::showCommands);
    console.setDecorations({
        [&console] {
            CAboutDlg dlgAbout(&console);
            dlgAbout.exec();
        },
        [windowMenu](const QPoint &globalPosition) { windowMenu->popup(globalPosition); },
        WindowMenu::systemHandling(&console),
    });
}

} // namespace app
