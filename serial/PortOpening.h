// Opening and closing the port with the line settings chosen in the console.
#pragma once

class CMSComm;

namespace serial {

// The values of the four serial selectors' items, and what the window menu
// adds: the parity ('n', 'o', 'e') and the handshaking (CMSComm's comNone...).
struct PortChoice {
    int portNumber;
    int baudRate;
    int dataBits;
    int stopBits;
    char parity = 'n';
    short handshaking = 0;
};

// Configures the control from the choice and opens the port; every byte
// waiting on the line is dropped. A CommError from any step ends the sequence
// there, and the values set before it stay set.
void openPort(CMSComm &comm, const PortChoice &choice);

// Closes the port when it is open.
void closePort(CMSComm &comm);

} // namespace serial
