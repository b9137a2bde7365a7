/*
 * Answers AT commands from one set of settings. A command must come whole and without its line
 * end: the plain ones are compared exactly, the set commands by a prefix that ends in a space. Set
 * commands parse and check all their values before they store any, so an ERROR answer means that
 * nothing changed. Nothing here waits or sends: the line that follows a restart is handed back
 * apart, for the caller to send later.
 */
#include "tools/sim/ModuleModel.h"

#include <QList>

namespace sim {
namespace {

// "first-last" of a selector's values, for the error answers.
QByteArray rangeOf(const resources::SelectorTable &table)
{
    // Takes the first and last rows as they stand, so the table must have rows, and in rising
    // order for the text to be a true range.
    return QByteArray(table.rows.front().text) + '-' + table.rows.back().text;
}

QByteArray line(const QByteArray &text)
{
    return text + "\r\n";
}

QByteArray error(const QByteArray &why)
{
    return line("ERROR: " + why);
}

QByteArray uartText(const ModuleSettings &s)
{
    return QByteArray::number(s.uartChannel) + ',' + QByteArray::number(s.baudRate) + ','
        + QByteArray::number(s.flowControl);
}

// The numbers of a set command, each after one space; the set-UART command
// ends in a space of its own.
QList<QByteArray> arguments(const QByteArray &command, const QByteArray &prefix)
{
    // "AT+SETUART 0 9600 0 " gives "0", "9600", "0" and an empty item. A doubled space also gives
    // an empty item, which parseNumber() refuses.
    return command.mid(prefix.size()).split(' ');
}

bool parseNumber(const QByteArray &text, int *number)
{
    // Six digits hold 115200 and stay far below the limit of int, so the conversion below cannot
    // overflow.
    if (text.isEmpty() || text.size() > 6)
        return false;
    // Tested digit by digit because toInt() alone would also take a sign or spaces around the
    // number.
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    *number = text.toInt();
    return true;
}

} // namespace

ModuleModel::Reply ModuleModel::handle(const QByteArray &command)
{
    if (command == "AT+GETCFG") {
        return {line("+CFG:UART=" + uartText(m_settings) + ";CHN=" + QByteArray::number(m_settings.channel)
                     + ";PANID=" + m_settings.panId)
                    + line("OK"),
                {}};
    }
    if (command == "AT+GETCHN")
        return {line("+CHN:" + QByteArray::number(m_settings.channel)) + line("OK"), {}};
    if (command == "AT+GETUART")
        return {line("+UART:" + uartText(m_settings)) + line("OK"), {}};
    if (command == "AT+GETPANID")
        return {line("+PANID:" + m_settings.panId) + line("OK"), {}};
    if (command == "AT+RESET") {
        m_settings = factorySettings();
        return {line("OK"), {}};
    }
    // The settings outlive a restart; only AT+RESET puts the factory ones back.
    if (command == "AT+RESTART")
        return {line("OK"), line("ZigBee module ready")};

    if (command.startsWith("AT+SETUART ")) {
        QList<QByteArray> values = arguments(command, "AT+SETUART ");
        // One empty item at the end is dropped; with two trailing spaces four items remain and the
        // command is refused.
        if (!values.isEmpty() && values.last().isEmpty())
            values.removeLast(); // the trailing space
        int uart = 0;
        int baud = 0;
        int flow = 0;
        // The count is tested first, so the three indexes are in range.
        if (values.size() != 3 || !parseNumber(values[0], &uart) || !parseNumber(values[1], &baud)
            || !parseNumber(values[2], &flow))
            return {error("AT+SETUART takes three numbers: channel, baud rate, flow control"), {}};
        // A single value that is not offered refuses all three, and the error names every range.
        if (!resources::kUartChannelSelector.offers(uart) || !resources::kModuleBaudSelector.offers(baud)
            || !resources::kFlowControlSelector.offers(flow))
            return {error("UART channel " + rangeOf(resources::kUartChannelSelector) + ", baud rate "
                          + rangeOf(resources::kModuleBaudSelector) + ", flow control "
                          + rangeOf(resources::kFlowControlSelector)),
                    {}};
        m_settings.uartChannel = uart;
        m_settings.baudRate = baud;
        m_settings.flowControl = flow;
        return {line("OK"), {}};
    }
    if (command.startsWith("AT+SETCHN ")) {
        int channel = 0;
        // 10 is the length of the prefix with its space. Unlike AT+SETUART, a trailing space is
        // refused here, as it is not a digit.
        if (!parseNumber(command.mid(10), &channel) || !resources::kChannelSelector.offers(channel))
            return {error("channel " + rangeOf(resources::kChannelSelector)), {}};
        m_settings.channel = channel;
        return {line("OK"), {}};
    }
    if (command.startsWith("AT+SETPANID ")) {
        const QByteArray text = command.mid(12);
        bool ok = false;
        // Without the 0x prefix ok stays false, so a plain "1000" is refused and not read as
        // decimal.
        const uint value = text.startsWith("0x") || text.startsWith("0X") ? text.mid(2).toUInt(&ok, 16) : 0;
        // Three to six characters are the prefix and one to four more.
        if (!ok || text.size() < 3 || text.size() > 6 || value > 0x3FFE)
            return {error("PAN ID 0x0000-0x3FFE"), {}};
        // Stored in one form however it was typed: 0x1a becomes 1A, then 001A, then 0x001A. The
        // prefix is added last so that its x stays small.
        m_settings.panId = "0x" + QByteArray::number(value, 16).toUpper().rightJustified(4, '0');
        return {line("OK"), {}};
    }
    return {error("unknown command"), {}};
}

const char *moduleAnswersHelp()
{
    // The values shown are plain text, not read from the selector tables or the factory settings,
    // so a change there needs one here.
    return "The ZigBee module (commands that begin with AT):\n"
           "  AT+GETCFG             +CFG:UART=0,115200,0;CHN=11;PANID=0x1000   then OK\n"
           "  AT+GETCHN             +CHN:11                                    then OK\n"
           "  AT+GETUART            +UART:0,115200,0                           then OK\n"
           "  AT+GETPANID           +PANID:0x1000                              then OK\n"
           "  AT+SETUART u b f      OK (applied), or ERROR: ... for values out of range\n"
           "  AT+SETCHN n           OK for 11-16, else ERROR: channel 11-16\n"
           "  AT+SETPANID x         OK for 0x0000-0x3FFE, else ERROR: PAN ID 0x0000-0x3FFE\n"
           "  AT+RESET              OK; the factory settings (those above) are back\n"
           "  AT+RESTART            OK; silent for half a second; then: ZigBee module ready\n"
           "  anything else         ERROR: unknown command\n"
           "  After AT+SETUART sets a baud rate other than the line's, the module answers with\n"
           "  garbage and obeys nothing until the console reopens the port at that rate.\n";
}

} // namespace sim
