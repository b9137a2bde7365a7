// Opening a port control as the console does, for the tests of the serial layer.
#pragma once

#include <QString>

class CMSComm;

namespace testing {

// Opens COMn with 115200,n,8,1; throws CommError as the console's opening does.
void openPort(CMSComm &comm, int number);
// What opening COMn said, or "" when it opened.
QString openError(CMSComm &comm, int number);

} // namespace testing
