/*
 * Returns fixed literals for the queries and resets, and a prefix with the arguments appended for
 * the setters, which check no range.
 */
#include "commands/ModuleCommands.h"

namespace commands {

QByteArray readConfig()
{
    return QByteArrayLiteral("AT+GETCFG");
}

QByteArray readChannel()
{
    return QByteArrayLiteral("AT+GETCHN");
}

QByteArray readUart()
{
    return QByteArrayLiteral("AT+GETUART");
}

QByteArray readPanId()
{
    return QByteArrayLiteral("AT+GETPANID");
}

QByteArray factoryReset()
{
    return QByteArrayLiteral("AT+RESET");
}

QByteArray restartModule()
{
    return QByteArrayLiteral("AT+RESTART");
}

QByteArray setUart(int uartChannel, int baudRate, int flowControl)
{
    // 1, 115200 and 0 give "AT+SETUART 1 115200 0 ", the last space included.
    return "AT+SETUART " + QByteArray::number(uartChannel) + ' ' + QByteArray::number(baudRate) + ' '
        + QByteArray::number(flowControl) + ' ';
}

QByteArray setChannel(int channel)
{
    return "AT+SETCHN " + QByteArray::number(channel);
}

QByteArray setPanId(QByteArrayView panId)
{
    return "AT+SETPANID " + panId.toByteArray();
}

} // namespace commands
