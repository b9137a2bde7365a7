/*
 * Sorts one line of text from the ZigBee module into a kind of answer and, for a settings report,
 * its parsed values. parseModuleAnswer strips the line end, matches the fixed texts and hands a
 * +CFG: line to settingsOf, which relies on number and panIdValue to refuse malformed fields. A
 * line that does not fit raises no error; it just leaves the kind at None.
 */
#include "commands/ModuleAnswers.h"

#include <QList>

namespace commands {
namespace {

// A plain decimal number of at most six digits.
std::optional<int> number(QByteArrayView text)
{
    // Six digits at most keep the value at 999999 or below, so the int arithmetic cannot overflow.
    if (text.isEmpty() || text.size() > 6)
        return std::nullopt;
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

std::optional<ModuleSettings> settingsOf(QByteArrayView text)
{
    // UART=u,b,f;CHN=c;PANID=p
    const QList<QByteArray> fields = text.toByteArray().split(';');
    if (fields.size() != 3 || !fields[0].startsWith("UART=") || !fields[1].startsWith("CHN=")
        || !fields[2].startsWith("PANID="))
        return std::nullopt;
    const QList<QByteArray> uart = fields[0].mid(5).split(',');
    if (uart.size() != 3)
        return std::nullopt;
    const std::optional<int> channel = number(fields[1].mid(4));
    const std::optional<int> uartChannel = number(uart[0]);
    const std::optional<int> baudRate = number(uart[1]);
    const std::optional<int> flowControl = number(uart[2]);
    const QByteArray panId = fields[2].mid(6);
    // All or nothing: one bad field, such as a channel of "1a", rejects the whole report. The PAN
    // ID is only checked here and is stored as the module spelled it.
    if (!channel || !uartChannel || !baudRate || !flowControl || !panIdValue(panId))
        return std::nullopt;
    return ModuleSettings{*uartChannel, *baudRate, *flowControl, *channel, panId};
}

} // namespace

ModuleAnswer parseModuleAnswer(QByteArrayView line)
{
    while (!line.isEmpty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' '))
        line.chop(1);
    ModuleAnswer answer;
    if (line == "OK") {
        answer.kind = ModuleAnswer::Kind::Ok;
    } else if (line == "ERROR" || line.startsWith("ERROR:")) {
        answer.kind = ModuleAnswer::Kind::Error;
        // A bare "ERROR" has 5 characters, so the cut is held to the line's length and the reason
        // comes out empty.
        answer.reason = line.sliced(std::min<qsizetype>(6, line.size())).toByteArray().trimmed();
    } else if (line == "ZigBee module ready") {
        answer.kind = ModuleAnswer::Kind::Ready;
    } else if (line.startsWith("+CFG:")) {
        if (const std::optional<ModuleSettings> settings = settingsOf(line.sliced(5))) {
            answer.kind = ModuleAnswer::Kind::Settings;
            answer.settings = *settings;
        }
    }
    return answer;
}

std::optional<unsigned> panIdValue(QByteArrayView text)
{
    if (text.size() < 3 || text.size() > 6 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X'))
        return std::nullopt;
    unsigned value = 0;
    for (const char c : text.sliced(2)) {
        const int digit = c >= '0' && c <= '9' ? c - '0'
            : c >= 'a' && c <= 'f'             ? c - 'a' + 10
            : c >= 'A' && c <= 'F'             ? c - 'A' + 10
                                               : -1;
        if (digit < 0)
            return std::nullopt;
        value = value * 16 + unsigned(digit);
    }
    return value;
}

bool samePanId(QByteArrayView a, QByteArrayView b)
{
    const std::optional<unsigned> first = panIdValue(a);
    // Two invalid texts are not the same ID, although two empty optionals would compare equal,
    // hence the test of first.
    return first && first == panIdValue(b);
}

} // namespace commands
