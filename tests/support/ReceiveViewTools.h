// Working the receive view's own tools as a user does: its menu's items, the
// find window, and a console that has received some bytes on a real line.
#pragma once

#include "console/FindWindow.h"
#include "tests/support/ConsoleFixture.h"
#include "tests/support/Pty.h"

class QAction;

namespace testing {

// The receive view's menu item whose text begins so.
QAction *menuAction(ConsoleFixture &console, const QString &textStart);
console::FindWindow *findWindow(ConsoleFixture &console);
// Ctrl+F in the view (or the hex view), the text and the choices typed into
// the find window, and its 查找下一个 pressed.
void findInWindow(ConsoleFixture &console, const QString &text, bool up = false, bool matchCase = false);

// A console on COM1 that has received bytes from the line.
struct Received {
    Pty line;
    ConsoleFixture console;
    explicit Received(const QByteArray &bytes);
};

} // namespace testing
