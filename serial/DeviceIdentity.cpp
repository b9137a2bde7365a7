/*
 * Turns port assignments into text keys that can be compared to recognise a device. The system's
 * device list is fetched once, and each port's facts are gathered from it, from its link and, on
 * Unix, from the by-id folder. The strongest fact found then decides the form of the key.
 */
#include "serial/DeviceIdentity.h"

#include "serial/PortDirectory.h"

#include <QDir>
#include <QFileInfo>
#include <QSerialPortInfo>

namespace serial {

DeviceIdentity identityOf(const DeviceFacts &facts)
{
    // The most particular first: a serial number names one adapter wherever it
    // is plugged; a by-id name without one names a model on a USB port.
    if (!facts.serialNumber.isEmpty())
        return {QStringLiteral("usb %1 %2").arg(facts.vendorProduct, facts.serialNumber)};
    if (!facts.byIdName.isEmpty())
        return {QStringLiteral("by-id %1").arg(facts.byIdName)};
    // The two-argument arg() fills both places in one pass, so a "%2" inside the link's text stays
    // as it is.
    if (!facts.link.isEmpty())
        return {QStringLiteral("link %1 of %2").arg(facts.link, facts.linkOwner)};
    if (!facts.systemName.isEmpty())
        return {QStringLiteral("port %1 %2").arg(facts.systemName.toUpper(), facts.vendorProduct)};
    // Two empty keys compare equal, so known() has to be asked before equality is taken to mean
    // the same device.
    return {};
}

namespace {

DeviceFacts factsAmong(const PortAssignment &port, const QList<QSerialPortInfo> &ports)
{
    DeviceFacts facts;
    if (port.device.isEmpty())
        return facts;
    facts.link = port.link;
#ifdef Q_OS_WIN
    const QString name = port.device;
#else
    const QString name = QFileInfo(port.device).canonicalFilePath();
    if (name.isEmpty())
        return {}; // a link to nothing names no device
    if (!facts.link.isEmpty())
        facts.linkOwner = QString::number(QFileInfo(name).ownerId());
    // The by-id entries are links to device nodes, which QDir::Files alone would leave out;
    // QDir::System lets them in.
    const QFileInfoList byId = QDir(QStringLiteral("/dev/serial/by-id")).entryInfoList(QDir::System | QDir::Files);
    for (const QFileInfo &entry : byId) {
        if (entry.isSymLink() && entry.canonicalFilePath() == name) {
            facts.byIdName = entry.fileName();
            break;
        }
    }
#endif
    // A device the system does not list, such as a pseudo-terminal, keeps only the facts gathered
    // above.
    for (const QSerialPortInfo &info : ports) {
#ifdef Q_OS_WIN
        const bool same = info.portName().compare(name, Qt::CaseInsensitive) == 0;
#else
        const bool same = QFileInfo(info.systemLocation()).canonicalFilePath() == name;
#endif
        if (!same)
            continue;
#ifdef Q_OS_WIN
        facts.systemName = name; // only while the system lists it
#endif
        facts.serialNumber = info.serialNumber();
        facts.vendorProduct = vendorProductOf(info);
        break;
    }
    return facts;
}

} // namespace

QList<DeviceIdentity> identitiesOf(const QList<PortAssignment> &ports)
{
    const QList<QSerialPortInfo> present = QSerialPortInfo::availablePorts();
    QList<DeviceIdentity> identities;
    // One identity per port, in the same order, unknown ones included, so indexes match.
    for (const PortAssignment &port : ports)
        identities.append(identityOf(factsAmong(port, present)));
    return identities;
}

} // namespace serial
