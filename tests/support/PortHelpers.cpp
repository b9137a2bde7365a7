/*
 * Opens a port control with fixed settings through the serial layer, and can turn the CommError of
 * a failed opening into its text.
 */
#include "tests/support/PortHelpers.h"

#include "serial/CMSComm.h"
#include "serial/CommError.h"
#include "serial/PortOpening.h"

namespace testing {

void openPort(CMSComm &comm, int number)
{
    serial::openPort(comm, {number, 115200, 8, 1});
}

QString openError(CMSComm &comm, int number)
{
    try {
        openPort(comm, number);
    } catch (const CommError &error) {
        return error.message();
    }
    return {};
}

} // namespace testing
