// The port settings text, "baud,parity,data bits,stop bits", through which the
// console hands the line settings to the port control.
#pragma once

#include <QByteArray>
#include <QSerialPort>
#include <QStringView>

#include <array>
#include <optional>

namespace serial {

// The values behind the items of the baud rate, data bits and stop bits lists,
// by index.
inline constexpr std::array<int, 5> kBaudRates{9600, 19200, 38400, 57600, 115200};
inline constexpr std::array<int, 4> kDataBits{5, 6, 7, 8};
inline constexpr std::array<int, 2> kStopBits{1, 2};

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
