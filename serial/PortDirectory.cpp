/*
 * Builds the numbered list of ports from the serial devices the system lists and, outside Windows,
 * from the COMn links in the per-user folder, then words an entry for the user. A refresh there
 * reads links and devices afresh and hands both to the numbering, which remembers between calls
 * which device holds which number and what each number named last. That memory lives in the
 * object, so the same one has to serve successive refreshes for numbers to stay put. The text
 * functions at the end work from a finished entry alone and ask the system nothing.
 */
#include "serial/PortDirectory.h"

#include "serial/PublishedLink.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSerialPortInfo>
#include <QStandardPaths>

#include <algorithm>

namespace serial {
namespace {

// Judged by the last part of the path, so the folder the device lies in does not matter.
bool isUsbAdapter(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    return name.startsWith(QLatin1String("ttyUSB")) || name.startsWith(QLatin1String("ttyACM"));
}

// ttyS2 before ttyS10. (QCollator's numeric mode does nothing in the C locale.)
bool naturalLess(const QString &a, const QString &b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            const qsizetype startA = i;
            const qsizetype startB = j;
            while (i < a.size() && a[i].isDigit())
                ++i;
            while (j < b.size() && b[j].isDigit())
                ++j;
            // Runs of digits count as one number: after the equal "ttyS", 2 against 10 decides,
            // where comparing characters would put '1' before '2'.
            const qulonglong numberA = a.sliced(startA, i - startA).toULongLong();
            const qulonglong numberB = b.sliced(startB, j - startB).toULongLong();
            if (numberA != numberB)
                return numberA < numberB;
            // Equal numbers decide nothing. Both indexes already stand behind their runs, which
            // may differ in length (02 and 2).
            continue;
        }
        if (a[i] != b[j])
            return a[i] < b[j];
        ++i;
        ++j;
    }
    // One name is used up: the one with less left sorts first. Equal remainders give false both
    // ways, as a sort's ordering must.
    return a.size() - i < b.size() - j;
}

// One spelling for each device, so that a link's target and the system's path can be compared and
// used as keys. canonicalFilePath() is empty for a path that does not exist; the path itself then
// serves, so a device that went away can still be looked up.
QString canonical(const QString &path)
{
    const QString resolved = QFileInfo(path).canonicalFilePath();
    return resolved.isEmpty() ? path : resolved;
}

#ifndef Q_OS_WIN
QList<PortLink> readLinks()
{
    QList<PortLink> links;
    // No leading zero is accepted, so COM01 cannot stand beside COM1 for the same number.
    static const QRegularExpression name(QStringLiteral("^COM([1-9][0-9]*)$"));
    const QString where = portLinkFolder();
    if (where.isEmpty())
        return links;
    const QDir folder(where);
    // QDir::System is needed because the links point at device files, which QDir::Files alone
    // leaves out.
    const QFileInfoList entries = folder.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        const QRegularExpressionMatch match = name.match(entry.fileName());
        // The order matters: removeIfStale() is reached only by symbolic links with a COMn name,
        // so other entries in the folder are never handed to it.
        if (!match.hasMatch() || !entry.isSymLink() || removeIfStale(entry.absoluteFilePath()))
            continue;
        // Digits too large for an int give 0 here, which assign() drops as out of range.
        links.append({match.captured(1).toInt(), entry.absoluteFilePath(), entry.symLinkTarget()});
    }
    return links;
}
#endif

// ttyUSB0 for /dev/ttyUSB0, pts/3 for /dev/pts/3; a path elsewhere as it is.
QString shortDeviceName(const QString &path)
{
    static const QString dev = QStringLiteral("/dev/");
    return path.startsWith(dev) ? path.mid(dev.size()) : path;
}

QList<SerialDevice> presentDevices()
{
    QList<SerialDevice> devices;
    const QList<QSerialPortInfo> ports = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo &port : ports)
        devices.append({port.systemLocation(),
                        {port.description(), port.manufacturer(), port.serialNumber(), vendorProductOf(port)}});
    return devices;
}

} // namespace

// Pads each id to four hexadecimal digits, so 0x1a and 0x2b give "001a:002b". One id without the
// other gives an empty string.
QString vendorProductOf(const QSerialPortInfo &port)
{
    if (!port.hasVendorIdentifier() || !port.hasProductIdentifier())
        return {};
    return QStringLiteral("%1:%2")
        .arg(port.vendorIdentifier(), 4, 16, QLatin1Char('0'))
        .arg(port.productIdentifier(), 4, 16, QLatin1Char('0'));
}

QString portLinkFolder()
{
    // Empty when Qt finds no usable runtime folder: never a folder at the root.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? QString() : runtime + QStringLiteral("/kelvaro/ports");
}

// Fills one list in passes, number n at index n - 1: links, then devices with a remembered number,
// then the others. A number once filled is not overwritten by a later pass.
QList<PortAssignment> PortNumbering::assign(const QList<PortLink> &links, const QList<SerialDevice> &devices, int count)
{
    QList<PortAssignment> ports;
    for (int number = 1; number <= count; ++number)
        ports.append({number, {}, {}, {}, {}, false});

    QStringList present; // every device that exists, linked or not
    for (const PortLink &link : links) {
        if (link.number < 1 || link.number > count)
            continue;
        PortAssignment &port = ports[link.number - 1];
        port.link = link.link;
        port.device = link.target;
        port.listed = true;
        present.append(canonical(link.target));
    }
    // Copied before the devices join present: it holds link targets alone, and a device found in
    // it gets no second number of its own.
    const QStringList linked = present;

    QList<SerialDevice> rest;
    for (const SerialDevice &device : devices) {
        present.append(canonical(device.path));
        if (!linked.contains(canonical(device.path)))
            rest.append(device);
    }
    // Stable, so devices that compare equal stay in the system's order.
    std::stable_sort(rest.begin(), rest.end(), [](const SerialDevice &a, const SerialDevice &b) {
        const bool usbA = isUsbAdapter(a.path);
        const bool usbB = isUsbAdapter(b.path);
        if (usbA != usbB)
            return usbA;
        return naturalLess(a.path, b.path);
    });

    // Devices that have a number keep it, unless a link took it meanwhile;
    // then the new ones fill the lowest free numbers.
    QHash<QString, int> numbers;
    // Points into rest, which must not change from here on.
    QList<const SerialDevice *> unnumbered;
    for (const SerialDevice &device : rest) {
        // 0 stands for a device without a remembered number and fails the range check below. A
        // device that held 3 also ends up unnumbered when a link COM3 has filled that entry.
        const int number = m_numbers.value(canonical(device.path), 0);
        if (number >= 1 && number <= count && ports[number - 1].device.isEmpty()) {
            ports[number - 1].device = device.path;
            ports[number - 1].details = device.details;
            ports[number - 1].listed = true;
            numbers.insert(canonical(device.path), number);
        } else {
            unnumbered.append(&device);
        }
    }
    // Moves only forward, as all entries before it are taken. With COM1 linked and COM2 kept, the
    // first new device gets COM3.
    auto free = ports.begin();
    for (const SerialDevice *device : unnumbered) {
        while (free != ports.end() && !free->device.isEmpty())
            ++free;
        // More devices than numbers: the rest stay without one and are tried again at the next
        // call.
        if (free == ports.end())
            break;
        free->device = device->path;
        free->details = device->details;
        free->listed = true;
        numbers.insert(canonical(device->path), free->number);
    }
    // Replaced, not merged: a device absent from this call, or named by a link, loses its
    // remembered number and counts as new later.
    m_numbers = numbers;

    for (PortAssignment &port : ports) {
        if (!port.device.isEmpty()) {
            m_named.insert(port.number, port.device);
            continue;
        }
        // m_named keeps its entry while the number stands empty, so a gone device is reported at
        // every call until the number names another or the path exists again.
        const QString last = m_named.value(port.number);
        // A path that exists again may be another device by the same name (the
        // kernel reuses pseudo-terminal numbers at once): the one named is gone.
        if (!last.isEmpty() && !present.contains(canonical(last)))
            port.goneDevice = last;
    }
    return ports;
}

// A numbering made for this one call remembers nothing, so goneDevice stays empty in the result.
QList<PortAssignment> assignPorts(const QList<PortLink> &links, const QList<SerialDevice> &devices, int count)
{
    return PortNumbering().assign(links, devices, count);
}

QList<PortAssignment> PortDirectory::refresh(int count)
{
#ifdef Q_OS_WIN
    // Windows names its ports itself; what it says of them goes in the tool tips.
    const QList<SerialDevice> present = presentDevices();
    QList<PortAssignment> ports;
    for (int number = 1; number <= count; ++number) {
        const QString name = QStringLiteral("COM%1").arg(number);
        // The whole "COM1" has to end the path, so a location ending in COM11 does not match it.
        const auto known = std::find_if(present.begin(), present.end(),
                                        [&](const SerialDevice &device) { return device.path.endsWith(name); });
        const bool listed = known != present.end();
        ports.append({number, name, listed ? known->details : DeviceDetails{}, {}, {}, listed});
    }
    return ports;
#else
    return m_numbering.assign(readLinks(), presentDevices(), count);
#endif
}

PortAssignment PortDirectory::refreshFor(int number)
{
    if (number < 1 || number > kPortCount)
        return {number, {}, {}, {}, {}, false};
    // Refreshes all the ports even for one: assign() with a smaller count would renumber devices
    // holding higher numbers and forget their places.
    return refresh(kPortCount).at(number - 1);
}

QString describePort(const PortAssignment &port)
{
    if (port.device.isEmpty() && !port.goneDevice.isEmpty())
        return QCoreApplication::translate("PortDirectory", "COM%1：没有设备（原来的 %2 已不存在）")
            .arg(port.number)
            .arg(port.goneDevice);
    if (port.device.isEmpty())
        return QCoreApplication::translate("PortDirectory", "COM%1：没有设备").arg(port.number);
    QString text = QStringLiteral("COM%1：%2").arg(port.number).arg(port.device);
    if (!port.details.description.isEmpty())
        text += QStringLiteral("（%1）").arg(port.details.description);
    if (!port.link.isEmpty())
        text += QCoreApplication::translate("PortDirectory", "，由链接 %1 指定").arg(port.link);
    return text;
}

QString portEntryDetail(const PortAssignment &port)
{
    // An unlisted entry has text only when its number named a device that has since gone.
    if (!port.listed) {
        if (port.goneDevice.isEmpty())
            return {};
        return QCoreApplication::translate("PortDirectory", "（%1 已不存在）").arg(shortDeviceName(port.goneDevice));
    }
    QStringList parts;
#ifndef Q_OS_WIN
    // On Windows the device is the COM name the entry already shows.
    parts << shortDeviceName(port.device);
#endif
    const DeviceDetails &details = port.details;
    // Makers often repeat their name in the product's.
    if (!details.manufacturer.isEmpty() && !details.description.contains(details.manufacturer, Qt::CaseInsensitive))
        parts << details.manufacturer;
    if (!details.description.isEmpty())
        parts << details.description;
    if (!details.serialNumber.isEmpty())
        parts << details.serialNumber;
    if (!details.vendorProduct.isEmpty())
        parts << details.vendorProduct;
    if (!port.link.isEmpty())
        parts << QCoreApplication::translate("PortDirectory", "（链接）");
    // Empty details were never added, so no doubled gaps appear between the parts.
    return parts.join(QStringLiteral("  "));
}

} // namespace serial
