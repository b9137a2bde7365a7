// The AT commands of the ZigBee module, as the bytes that go to the line: no
// terminator, numbers in plain decimal, the PAN ID exactly as typed.
#pragma once

#include <QByteArray>

#include <array>

namespace commands {

QByteArray readConfig();    // AT+GETCFG
QByteArray readChannel();   // AT+GETCHN
QByteArray readUart();      // AT+GETUART
QByteArray readPanId();     // AT+GETPANID
QByteArray factoryReset();  // AT+RESET
QByteArray restartModule(); // AT+RESTART

// The module's baud rates, by the index of the module baud rate list.
inline constexpr std::array<int, 5> kModuleBaudRates{9600, 19200, 38400, 57600, 115200};
// The first radio channel, that of the channel list's first item.
inline constexpr int kFirstChannel = 11;

// "AT+SETUART u b f ": every number followed by one space.
QByteArray setUart(int uartChannel, int baudIndex, int flowControl);
// "AT+SETCHN n" with n = index + 11.
QByteArray setChannel(int channelIndex);
// "AT+SETPANID " and the PAN ID text as it stands.
QByteArray setPanId(QByteArrayView panId);

} // namespace commands
