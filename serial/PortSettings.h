// The port settings text, "baud,parity,data bits,stop bits", through which the
// console hands the line settings to the port control.
#pragma once

#include <QByteArray>
#include <QSerialPort>
#include <QStringView>

#include <optional>

namespace serial {

// "%d,n,%d,%d": parity is always none.
QByteArray portSettingsText(int baudRate, int dataBits, int stopBits);

struct LineSettings {
    qint32 baudRate;
    QSerialPort::Parity parity;
    QSerialPort::DataBits dataBits;
    QSerialPort::StopBits stopBits;
};

// Parses a settings text such as "115200,n,8,1"; nothing when it is malformed.
std::optional<LineSettings> parsePortSettings(QByteArrayView text);

} // namespace serial
