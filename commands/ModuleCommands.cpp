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

QByteArray setUart(int uartChannel, int baudIndex, int flowControl)
{
    return "AT+SETUART " + QByteArray::number(uartChannel) + ' '
         + QByteArray::number(kModuleBaudRates.at(static_cast<size_t>(baudIndex))) + ' '
         + QByteArray::number(flowControl) + ' ';
}

QByteArray setChannel(int channelIndex)
{
    return "AT+SETCHN " + QByteArray::number(channelIndex + kFirstChannel);
}

QByteArray setPanId(QByteArrayView panId)
{
    return "AT+SETPANID " + panId.toByteArray();
}

} // namespace commands
