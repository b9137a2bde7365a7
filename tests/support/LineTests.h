// What the tests on a real line share: each test starts with no remembered
// choices and leaves no COMn link behind, and most open COM1 on a fresh
// pseudo-terminal first.
#pragma once

#include "base/TextCodec.h"
#include "tests/support/ConsoleFixture.h"
#include "tests/support/Pty.h"

#include <QObject>

namespace testing {

// A test class whose tests each run on a clean slate: derive from it in
// place of QObject. One that declares its own init() or cleanup() calls
// startClean() or leaveClean() in it.
class LineTests : public QObject {
    Q_OBJECT
protected:
    static void startClean();
    static void leaveClean();

private slots:
    void init() { startClean(); }
    void cleanup() { leaveClean(); }
};

// A console with COM1 open on a pseudo-terminal whose far end the test holds.
struct OpenLine {
    explicit OpenLine(const base::TextCodec &codec = base::TextCodec::forLocale());
    Pty line; // published as COM1 before the console looks for it
    ConsoleFixture console;
};

} // namespace testing
