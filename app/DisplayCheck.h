// Whether the program can show a window at all, asked before Qt is started:
// without a display Qt would abort with a message about platform plugins.
#pragma once

#include <QString>

namespace app {

// Empty when a window can be shown; otherwise one line that says why not and
// how to see the window anyway.
// platform: the one the command line chooses (-platform name), which goes
// before QT_QPA_PLATFORM, as Qt takes it.
QString missingDisplayMessage(const QString &platform = {});

} // namespace app
