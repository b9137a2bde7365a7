// The AT commands of the ZigBee module, as the bytes that go to the line: no
// terminator, numbers in plain decimal, the PAN ID exactly as typed.
#pragma once

#include <QByteArray>

namespace commands {

QByteArray readConfig(); // AT+GETCFG
QByteArray readChannel(); // AT+GETCHN
QByteArray readUart(); // AT+GETUART
QByteArray readPanId(); // AT+GETPANID
QByteArray factoryReset(); // AT+RESET
QByteArray restartModule(); // AT+RESTART

// "AT+SETUART u b f ": every number followed by one space.
QByteArray setUart(int uartChannel, int baudRate, int flowControl);
// "AT+SETCHN n".
QByteArray setChannel(int channel);
// "AT+SETPANID " and the PAN ID text as it stands.
QByteArray setPanId(QByteArrayView panId);

} // namespace commands
