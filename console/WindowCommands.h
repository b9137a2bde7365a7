// The console's own commands in the window menu, after its About item: the
// window menu of each platform (see app/WindowMenu.h) shows them as the
// console says when it opens, and passes the one chosen to OnSysCommand.
#pragma once

#include <QList>
#include <QString>

namespace console {

struct WindowCommand {
    quint32 id = 0; // a system command: a multiple of 16 below 0xF000
    QString text;
    bool checkable = false;
    bool enabled = true;
    bool checked = false;
    bool separatorBefore = false;
};

} // namespace console
