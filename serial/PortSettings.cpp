/*
 * Turns line settings into comma-separated text and back; the writer checks nothing, while the
 * parser refuses the whole text if one field is off.
 */
#include "serial/PortSettings.h"

#include <QList>

namespace serial {

QByteArray portSettingsText(int baudRate, int dataBits, int stopBits, char parity)
{
    return QByteArray::number(baudRate) + ',' + parity + ',' + QByteArray::number(dataBits) + ','
        + QByteArray::number(stopBits);
}

std::optional<LineSettings> parsePortSettings(QByteArrayView text)
{
    // Empty fields are kept, so "9600,n,8," still gives four parts and is refused only at its
    // empty stop bits.
    const QList<QByteArray> parts = text.toByteArray().split(',');
    if (parts.size() != 4)
        return std::nullopt;

    bool ok = false;
    const int baudRate = parts[0].toInt(&ok);
    // toInt clears ok on overflow but accepts "+9600", hence the test for the sign.
    if (!ok || baudRate <= 0 || parts[0].startsWith('+'))
        return std::nullopt;

    QSerialPort::Parity parity;
    const QByteArray p = parts[1].toLower();
    if (p == "n")
        parity = QSerialPort::NoParity;
    else if (p == "e")
        parity = QSerialPort::EvenParity;
    else if (p == "o")
        parity = QSerialPort::OddParity;
    else if (p == "m")
        parity = QSerialPort::MarkParity;
    else if (p == "s")
        parity = QSerialPort::SpaceParity;
    else
        return std::nullopt;

    const int dataBits = parts[2].toInt(&ok);
    // The length test refuses "08" and "+8", which toInt would read as 8.
    if (!ok || parts[2].size() != 1 || dataBits < 5 || dataBits > 8)
        return std::nullopt;

    QSerialPort::StopBits stopBits;
    if (parts[3] == "1")
        stopBits = QSerialPort::OneStop;
    else if (parts[3] == "1.5")
        stopBits = QSerialPort::OneAndHalfStop;
    else if (parts[3] == "2")
        stopBits = QSerialPort::TwoStop;
    else
        return std::nullopt;

    // The cast holds because Data5 to Data8 have the values 5 to 8; the text carries no flow
    // control.
    return LineSettings{baudRate, parity, static_cast<QSerialPort::DataBits>(dataBits), stopBits,
                        QSerialPort::NoFlowControl};
}

} // namespace serial
