// The console's window menu: the About command opens the About box, the
// line's commands (DTR, RTS, the DTR pulse, reopening on replug) act on the
// line, and every other command gets the window system's handling. What the
// application gives the window (the About box, a menu of its own where the
// window system's cannot carry the About item) are its decorations.
#pragma once

#include "console/ControlLines.h"
#include "console/HandlerGuard.h"
#include "console/LineFraming.h"
#include "console/ReplugWatch.h"
#include "console/WindowCommands.h"

#include <QObject>
#include <QPoint>

#include <functional>

class CMSComm;
class QWidget;

namespace console {

class SystemMenu : public QObject {
    Q_OBJECT
public:
    struct Decorations {
        std::function<void()> showAboutBox;
        // Opens the menu at a point of the screen, where there is one.
        std::function<void(const QPoint &globalPosition)> popupWindowMenu;
        // The window system's own handling of a command (moving, minimizing...);
        // without it only Close is carried out, by the window itself.
        std::function<void(quint32 nID, qint64 lParam)> defaultSysCommand;
    };

    SystemMenu(QWidget *window, CMSComm &comm, ReplugWatch &replug, HandlerGuard &guard);

    void run(quint32 nID, qint64 lParam);
    // The line's commands of the window menu, as they stand now.
    QList<WindowCommand> commands() const;
    void setDecorations(Decorations decorations) { m_decorations = std::move(decorations); }
    // The window menu where the window was clicked outside an edit box.
    void popup(const QPoint &globalPosition) const;

signals:
    // What commands() says may have changed: a line was set, a pulse ended, an option was turned.
    void commandsChanged();
    // One of the console's own windows was asked for (IDM_MODULEPANEL ... IDM_PLOTWINDOW).
    void windowRequested(quint32 id);

private:
    void defaultCommand(quint32 nID, qint64 lParam);

    QWidget *m_window;
    ControlLines *m_controlLines;
    LineFraming *m_framing;
    ReplugWatch &m_replug;
    HandlerGuard &m_guard;
    Decorations m_decorations;
};

} // namespace console
