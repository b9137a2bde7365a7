// The console's window menu and its About item. On Windows the item is
// appended to the window's own system menu. On X11 and Wayland the window
// manager owns that menu and a program cannot extend it, so the window gets a
// context menu with the same item instead, opened by a right click on any part
// of the console that is not an edit box, and by Alt+Space where the window
// manager leaves that key to the program.
#pragma once

#include <QObject>

#include <functional>

class CTAMRIVODlg;
class QMenu;
class QWidget;

namespace app {

class WindowMenu : public QObject {
    Q_OBJECT
public:
    using SystemCommand = std::function<void(quint32 command, qint64 parameter)>;

    // Adds the separator and the item, when the string table has its text.
    WindowMenu(QWidget *window, SystemCommand onSystemCommand);
    ~WindowMenu() override;

    // The menu as the console shows it; null on Windows, and when there is no item.
    QMenu *menu() const { return m_menu; }
    void popup(const QPoint &globalPosition);

private:
    QWidget *m_window;
    SystemCommand m_onSystemCommand;
    QMenu *m_menu = nullptr;
};

// Gives the console its window menu's About item and the About box it opens.
void decorate(CTAMRIVODlg &console);

} // namespace app
