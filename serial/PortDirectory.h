// Which device a port number names. On Windows COM n is the device "COMn". On
// Linux a link COMn in the per-user port folder comes first (so that a user, a
// test or the simulator can map any device, pseudo-terminals included); the
// numbers that no link takes go, in order, to the serial devices present, USB
// adapters first.
#pragma once

#include <QList>
#include <QString>

namespace serial {

inline constexpr int kPortCount = 16;

struct SerialDevice {
    QString path;        // /dev/ttyUSB0
    QString description; // what the system says of it, may be empty
};

// A link COMn in the port folder and what it points at.
struct PortLink {
    int number;
    QString link;
    QString target;
};

struct PortAssignment {
    int number = 0;
    QString device;      // empty: no device stands behind the number
    QString description;
    QString link;        // the COMn link that named it, if any
};

// $XDG_RUNTIME_DIR/kelvaro/ports (Qt's fallback when the variable is unset).
QString portLinkFolder();

// Numbers 1 to count: links first, then the devices that no link names, USB
// adapters (ttyUSB, ttyACM) before the rest, each group in natural order.
QList<PortAssignment> assignPorts(const QList<PortLink> &links, const QList<SerialDevice> &devices,
                                  int count = kPortCount);

// The assignment as the machine stands now.
QList<PortAssignment> currentPorts(int count = kPortCount);
PortAssignment portFor(int number);

// One line for the user: the device that the number names, or that none does.
QString describePort(const PortAssignment &port);

} // namespace serial
