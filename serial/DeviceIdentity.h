// What tells one serial device from another when it comes back after an
// unplug: its USB serial number, its name under /dev/serial/by-id, the COMn
// link that the user made for it, or on Windows the COM name that the system
// keeps for one device. A device with none of these cannot be told from
// another that takes its place, and is never taken for the one that went.
#pragma once

#include <QList>
#include <QString>

namespace serial {

struct PortAssignment;

// What the system says of a device, as identity is made of it.
struct DeviceFacts {
    QString serialNumber; // of a USB device; empty when it has none
    QString vendorProduct; // "0403:6001"; empty when not USB
    QString byIdName; // usb-FTDI_FT232R_USB_UART_A1B2C3-if00-port0
    QString link; // the COMn link in the port folder that names it
    QString systemName; // COM3 on Windows, which names one device there
    // Who owns the device the link names: a link names "the same device" only
    // while that stays so, so that another user's pseudo-terminal put behind
    // the link is never taken for it. (The target itself may change: a
    // restarted simulator or socat puts a new pseudo-terminal there.)
    QString linkOwner;
};

struct DeviceIdentity {
    QString key; // empty: unknown
    bool known() const { return !key.isEmpty(); }
    bool operator==(const DeviceIdentity &) const = default;
};

DeviceIdentity identityOf(const DeviceFacts &facts);
// The identity of each port's device, asking the system for its devices once.
QList<DeviceIdentity> identitiesOf(const QList<PortAssignment> &ports);

} // namespace serial
