// The console's window menu and its About item. On Windows the item is
// appended to the window's own system menu. On X11 and Wayland the window
// manager owns that menu and a program cannot extend it, so the window gets a
// context menu with the same item instead, opened by a right click on any part
// of the console that is not an edit box, and by Alt+Space where the window
// manager leaves that key to the program.
//
// After the About item come the console's own commands of the line (DTR,
// RTS...), whose state the console gives each time the menu opens.
#pragma once

#include "console/WindowCommands.h"

#include <QAbstractNativeEventFilter>
#include <QObject>

#include <functional>

class CTAMRIVODlg;
class QAction;
class QMenu;
class QWidget;

namespace app {

class WindowMenu : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    using SystemCommand = std::function<void(quint32 command, qint64 parameter)>;
    using Commands = std::function<QList<console::WindowCommand>()>;

    // Adds the separator and the item, when the string table has its text,
    // then the commands.
    WindowMenu(QWidget *window, SystemCommand onSystemCommand, Commands commands = {});
    ~WindowMenu() override;

    // The menu as the console shows it; null on Windows, and when there is no item.
    QMenu *menu() const { return m_menu; }
    void popup(const QPoint &globalPosition);

    // The system menu's items made to show the commands as they stand.
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;
    void showCommands();

    // The system's own handling of a command the console leaves to it; none
    // where the window manager owns the menu.
    static SystemCommand systemHandling(QWidget *window);

private:
    void build(const QString &aboutText);

    QWidget *m_window;
    SystemCommand m_onSystemCommand;
    Commands m_commands;
    QMenu *m_menu = nullptr;
    QList<QAction *> m_commandItems; // of m_menu
};

// Gives the console its window menu's About item and the About box it opens.
void decorate(CTAMRIVODlg &console);

} // namespace app
