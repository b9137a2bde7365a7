/*
 * Clears remembered choices and COMn links around tests, and opens COM1 on a pseudo-terminal.
 */
#include "tests/support/LineTests.h"

#include "console/Remembered.h"

namespace testing {

void LineTests::startClean()
{
    console::remembered().clear();
}

void LineTests::leaveClean()
{
    Pty::removeAllLinks();
}

// Members initialise in declaration order, so line exists first, and the comma expression
// publishes it before the console's constructor starts.
OpenLine::OpenLine(const base::TextCodec &codec)
    : console((line.publishAs(1), codec))
{
    console.openPort(1);
}

} // namespace testing
