// Which device a port number names. On Windows COM n is the device "COMn". On
// Linux a link COMn in the per-user port folder comes first (so that a user, a
// test or the simulator can map any device, pseudo-terminals included); the
// numbers that no link takes go to the serial devices present, USB adapters
// first, and stay theirs: a device keeps its number for as long as the program
// runs and the device exists, so that no item changes its device under the
// user's hands.
#pragma once

#include <QHash>
#include <QList>
#include <QString>

class QSerialPortInfo;

namespace serial {

inline constexpr int kPortCount = 16;

// "0403:6001" for a USB device, as the system gives its ids; empty when not USB.
QString vendorProductOf(const QSerialPortInfo &port);

// What the system says of a device; any of it may be empty.
struct DeviceDetails {
    QString description; // the product, as its maker names it
    QString manufacturer;
    QString serialNumber;
    QString vendorProduct; // "0403:6001" for a USB device
};

struct SerialDevice {
    QString path; // /dev/ttyUSB0
    DeviceDetails details;
};

// A link COMn in the port folder and what it points at.
struct PortLink {
    int number;
    QString link;
    QString target;
};

struct PortAssignment {
    int number = 0;
    QString device; // empty: no device stands behind the number
    DeviceDetails details;
    QString link; // the COMn link that named it, if any
    QString goneDevice; // with no device: the one it last named, which went away
    // A device stands behind the number now: on Linux one is named; on
    // Windows, where COM n always names "COMn", the system lists it.
    bool listed = false;
};

// Numbers for the devices as they come and go. Links take their own numbers;
// a device that had a number keeps it while it is present; a new device takes
// the lowest number that neither a link nor a present device holds, USB
// adapters first, then the rest, each in natural order.
class PortNumbering {
public:
    QList<PortAssignment> assign(const QList<PortLink> &links, const QList<SerialDevice> &devices,
                                 int count = kPortCount);

private:
    QHash<QString, int> m_numbers; // canonical path of a present device → its number
    QHash<int, QString> m_named; // number → the device it named last
};

// $XDG_RUNTIME_DIR/kelvaro/ports (Qt's fallback when the variable is unset);
// empty when there is no usable runtime folder.
QString portLinkFolder();

// Numbers 1 to count as a program that has just started gives them.
QList<PortAssignment> assignPorts(const QList<PortLink> &links, const QList<SerialDevice> &devices,
                                  int count = kPortCount);

// The ports as the machine stands, numbered as this directory has numbered the
// devices since it was made: the port control keeps one for as long as it
// lives, so that a device keeps its number. Every look is a refresh, which also
// removes the links whose publisher has gone (see PublishedLink.h).
class PortDirectory {
public:
    QList<PortAssignment> refresh(int count = kPortCount);
    // The one number, after a refresh.
    PortAssignment refreshFor(int number);

private:
#ifndef Q_OS_WIN
    PortNumbering m_numbering;
#endif
};

// One line for the user: the device that the number names, or that none does.
QString describePort(const PortAssignment &port);
// What the port list shows beside the number: the device's short name, its
// maker, product, serial number and USB ids, or a link's target; empty when
// nothing stands behind the number (and the number never named a device).
QString portEntryDetail(const PortAssignment &port);

} // namespace serial
