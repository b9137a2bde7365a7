// The ZigBee module as the simulator plays it: its settings, and the answer to
// each AT command, in text lines that end in CR LF.
#pragma once

#include "resources/SelectorTables.h"

#include <QByteArray>

namespace sim {

// The factory settings are those that the console's selectors show first.
struct ModuleSettings {
    int uartChannel = resources::kUartChannelSelector.initialValue();
    int baudRate = resources::kModuleBaudSelector.initialValue();
    int flowControl = resources::kFlowControlSelector.initialValue();
    int channel = resources::kChannelSelector.initialValue();
    QByteArray panId = "0x1000";

    friend bool operator==(const ModuleSettings &, const ModuleSettings &) = default;
};

class ModuleModel {
public:
    // What the module says: the answer now and, for a restart, the line it
    // prints once it is up again.
    struct Reply {
        QByteArray now;
        QByteArray afterRestart;
    };

    // Equal to the console's initial selections and PAN ID.
    static ModuleSettings factorySettings() { return {}; }

    Reply handle(const QByteArray &command);
    const ModuleSettings &settings() const { return m_settings; }

private:
    ModuleSettings m_settings = factorySettings();
};

// The answers, for --help and the README.
const char *moduleAnswersHelp();

} // namespace sim
