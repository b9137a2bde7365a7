// The ZigBee module as the simulator plays it: its settings, and the answer to
// each AT command, in text lines that end in CR LF.
#pragma once

#include <QByteArray>

namespace sim {

struct ModuleSettings {
    int uartChannel = 0;
    int baudRate = 115200;
    int flowControl = 0;
    int channel = 11;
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

    // Equal to the console's initial selections and fields.
    static ModuleSettings factorySettings() { return {}; }

    Reply handle(const QByteArray &command);
    const ModuleSettings &settings() const { return m_settings; }

private:
    ModuleSettings m_settings = factorySettings();
};

// The answers, for --help and the README.
const char *moduleAnswersHelp();

} // namespace sim
