// The port settings text, "baud,parity,data bits,stop bits", through which the
// console hands the line settings to the port control.
#pragma once

#include <QByteArray>
#include <QSerialPort>
#include <QStringView>

#include <optional>

namespace serial {

// "%d,%c,%d,%d": parity n (none, as the console has always opened it), o or e.
QByteArray portSettingsText(int baudRate, int dataBits, int stopBits, char parity = 'n');

struct LineSettings {
    qint32 baudRate;
    QSerialPort::Parity parity;
    QSerialPort::DataBits dataBits;
    QSerialPort::StopBits stopBits;
    QSerialPort::FlowControl flowControl = QSerialPort::NoFlowControl; // the control's Handshaking
};

// Parses a settings text such as "115200,n,8,1"; nothing when it is malformed.
std::optional<LineSettings> parsePortSettings(QByteArrayView text);

} // namespace serial
