#include "serial/PortOpening.h"

#include "serial/CMSComm.h"
#include "serial/PortSettings.h"

namespace serial {
namespace {

constexpr short kInBufferSize = 1024;
constexpr short kOutBufferSize = 512;

} // namespace

void openPort(CMSComm &comm, const PortChoice &choice)
{
    comm.SetCommPort(static_cast<short>(choice.portNumber));
    comm.SetInputMode(CMSComm::comInputModeBinary);
    comm.SetInBufferSize(kInBufferSize);
    comm.SetOutBufferSize(kOutBufferSize);
    comm.SetSettings(portSettingsText(choice.baudRate, choice.dataBits, choice.stopBits, choice.parity));
    comm.SetHandshaking(choice.handshaking);
    if (!comm.GetPortOpen())
        comm.SetPortOpen(true);
    comm.SetRThreshold(1); // every arrival of bytes raises OnComm from now on
    comm.SetInputLen(0); // Input takes everything waiting
    (void)comm.GetInput(); // drop what waited
}

void closePort(CMSComm &comm)
{
    if (comm.GetPortOpen())
        comm.SetPortOpen(false);
}

} // namespace serial
