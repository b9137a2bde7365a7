// Fuzzes the command builders with any field texts and list items, checking
// every command's bytes against the formula written out independently here.
//
// Input: four field texts separated by 0xFF (duration, left speed, right speed,
// PAN ID), the three bytes before them choosing the UART channel, module baud
// rate and flow control items.
#include "commands/CarCommands.h"
#include "commands/ModuleCommands.h"
#include "resources/SelectorTables.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Aborting is what makes the fuzzer count the input as a failure and keep it.
[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "fuzz_commands: %s\n", what);
    std::abort();
}

void expectEqual(const QByteArray &built, const std::string &formula, const char *what)
{
    // The string is built with its length, so zero bytes inside the command are compared too.
    if (std::string(built.constData(), static_cast<size_t>(built.size())) != formula)
        fail(what);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 3)
        return 0;
    // The remainder makes any byte a valid choice: with five rows, byte 7 takes row 2. The table
    // must have rows.
    const auto item = [](const resources::SelectorTable &table, uint8_t choice) {
        return table.rows[choice % table.rows.size()];
    };
    const resources::SelectorRow uart = item(resources::kUartChannelSelector, data[0]);
    const resources::SelectorRow baud = item(resources::kModuleBaudSelector, data[1]);
    const resources::SelectorRow flow = item(resources::kFlowControlSelector, data[2]);
    // Shares the first byte with the UART channel, so the two choices move together.
    const resources::SelectorRow channel = item(resources::kChannelSelector, data[0]);
    std::vector<std::string> fields(1);
    for (size_t i = 3; i < size; ++i) {
        // Only the first three 0xFF bytes separate; a later one belongs to the PAN ID. The bytes
        // "1 FF 2 FF 3 FF 4 FF 5" give 1, 2, 3 and a last field of 4, 0xFF, 5.
        if (data[i] == 0xFF && fields.size() < 4)
            fields.emplace_back();
        else
            fields.back().push_back(static_cast<char>(data[i]));
    }
    // Fields the input did not reach become empty. This has to precede the references below, which
    // a later resize could leave dangling.
    fields.resize(4);
    const auto view = [](const std::string &text) { return QByteArrayView(text.data(), qsizetype(text.size())); };
    const std::string &duration = fields[0];
    const std::string &left = fields[1];
    const std::string &right = fields[2];
    const std::string &panId = fields[3];

    const struct {
        commands::Motion motion;
        const char *word;
    } motions[] = {{commands::Motion::Forward, "Forward"},
                   {commands::Motion::Backward, "Backward"},
                   {commands::Motion::Brake, "Brake"},
                   {commands::Motion::Left, "Left"},
                   {commands::Motion::Right, "Right"}};
    for (const auto &m : motions) {
        // The duration goes in raw: a quote or a zero byte in it must come out unescaped.
        expectEqual(commands::motion(m.motion, view(duration)),
                    std::string("{\"Car\":\"") + m.word + "\",\"Time\":\"" + duration + "\"}", "motion command");
    }
    expectEqual(commands::setSpeed(view(left), view(right)),
                "{\"Car\":\"SetSpeed\",\"Value\":[" + left + "," + right + "]}", "set speed");
    expectEqual(commands::setPanId(view(panId)), "AT+SETPANID " + panId, "set PAN ID");
    // The builder gets the item values and the formula the row texts, so this also checks how
    // values map to texts. The space after the last item is expected.
    expectEqual(commands::setUart(uart.value, baud.value, flow.value),
                std::string("AT+SETUART ") + uart.text + " " + baud.text + " " + flow.text + " ", "set UART");
    expectEqual(commands::setChannel(channel.value), std::string("AT+SETCHN ") + channel.text, "set channel");
    return 0;
}
